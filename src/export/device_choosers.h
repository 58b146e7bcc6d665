#pragma once
// The capture-device and encoder choosers: two small modal dialogs that list
// the video capture devices or the video compressors by friendly name, preselect
// the caller's current choice and keep the chosen one for the caller to read.
// The lists are process-wide, as the dialogs and their readers share them.
#include "foundation/zstring.h"
#include "platform/win/window_message.h"

// Dialog resources and the combo box they hold.
constexpr int IDD_ENCODER_CHOOSER = 198;
constexpr int IDD_CAPTURE_DEVICE_CHOOSER = 199;
constexpr int IDC_CHOOSER_COMBO = 1241;

constexpr int kMaxCaptureDevices = 32;
constexpr int kMaxEncoders = 64;

// Fills the capture-device list (at most 32 names) from the video input
// category of the system device enumerator; true when any was found.
bool EnumerateCaptureDevices();
// Runs the capture-device dialog (resource dialogId, combo comboId), the
// current name preselected; true when it ended with OK.
bool PickCaptureDevice(zplat::WindowHandle owner, const ZString& currentName, int dialogId, int comboId);
// The index chosen by the last PickCaptureDevice (-1: none, e.g. no device or
// cancelled); the device's media reference is "videocapture" and this index.
int GetSelectedCaptureDeviceIndex();
// The name at the chosen index, or "" when there is none.
ZString GetSelectedCaptureDeviceName();
// The number of devices / the name at i ("" outside the list), as last enumerated.
int GetCaptureDeviceCount();
ZString GetCaptureDeviceName(int i);

// Fills the encoder list (at most 64 names) from the video compressor category
// and sorts it by UTF-16 code units; true when any was found.
bool EnumerateEncoders();
// Runs the encoder dialog; the list ends with "Full Frames (Uncompressed)".
// True when it ended with OK; then GetSelectedEncoderName is the chosen
// compressor, or "" for Full Frames (an uncompressed export).
bool PickEncoder(zplat::WindowHandle owner, const ZString& currentName, int dialogId, int comboId);
// The chosen name (starts as the current name of the last PickEncoder).
ZString GetSelectedEncoderName();
int GetEncoderCount();
ZString GetEncoderName(int i);

// The dialog texts.
extern const char16_t* const kCaptureChooserCaption;   // "Select DirectShow Video Capture Device"
extern const char16_t* const kEncoderChooserCaption;   // "Select DirectShow Encoder Filter"
extern const char16_t* const kNoCaptureDevicesText;    // "No Capture Devices found."
extern const char16_t* const kFullFramesText;          // "Full Frames (Uncompressed)"
