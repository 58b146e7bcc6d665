#pragma once
// Where the frame grabber reads the render window's picture: the frame the
// device presented last, kept by the device itself (never the screen), so
// covering windows cannot spoil it and it works without a display.
#include <functional>

#include "platform/gfx/d3d_device.h"

class ZFrameSource
{
public:
    virtual ~ZFrameSource() = default;
    // The window's client size now, in pixels.
    virtual int GetClientWidth() = 0;
    virtual int GetClientHeight() = 0;
    // The last presented frame: rows bottom-up (row 0 is the bottom of the client
    // area), 4 bytes per pixel B, G, R, A. False before the first present.
    virtual bool GetPresentedFrame(ZGfxFrame* frame) = 0;
    // The last presented frame where the source can lend it without a copy (rows
    // as its topRowFirst says, bytes B, G, R, A or, where its redFirst is set,
    // R, G, B, A; alpha not to be relied on), else null: the grabber then asks
    // GetPresentedFrame. Valid until the next present.
    virtual const ZGfxFrame* PeekPresentedFrame() { return nullptr; }
};

// The render device's presented frame. The client size comes from the window
// when a query is given, else from the last presented frame.
class ZDeviceFrameSource : public ZFrameSource
{
public:
    using ClientSizeQuery = std::function<void(int& width, int& height)>;
    explicit ZDeviceFrameSource(IDirect3DDevice9* device, ClientSizeQuery clientSize = {});
    int GetClientWidth() override;
    int GetClientHeight() override;
    bool GetPresentedFrame(ZGfxFrame* frame) override;
    const ZGfxFrame* PeekPresentedFrame() override;

private:
    void QuerySize(int& width, int& height);
    IDirect3DDevice9* m_device;  // not owned
    ClientSizeQuery m_clientSize;
};
