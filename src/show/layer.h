#pragma once
// ZLayer: the base of the eleven layer kinds. It holds the current values of the
// kind's animatable properties, the keys, the copy buffer, the curve, the
// choices, texts and paths, and evaluates the keys at a time.
#include "engine/texture_stage.h"
#include "foundation/zstring.h"
#include "show/layer_kind.h"
#include "show/property_tables.h"
#include "show/property_values.h"
#include "platform/d3dx/d3dx_math.h"
#include "platform/win/window_message.h"

#include <cstdint>
#include <functional>
#include <vector>

class ZShow;
class ZTextTableFile;
class ZTexture;
class ZXMesh;
class ZShaderEffect;
class ZPool;
struct ZPresetRecord;
struct ZBox;
class ID3DXMesh;
class IDirect3DTexture9;
class ZLocaleList;

enum AnimationCurve : int
{
    kCurveConstantSpeed = 0,
    kCurveAccelerate = 1,
    kCurveDecelerate = 2,
    kCurveAccelerateDecelerate = 3,
    kCurveDamper = 4,
    kCurveBouncer = 5,
    kCurveOutside = 6,
    kCurvePumping = 7,
    kCurvePingpong = 8,
    kCurveNoAnimation = 9,
    kCurveBezierSpline = 10,
};

constexpr int kDefaultCharacterSet = 19;
constexpr int kPresetFileVersion = 4;

class ZLayer
{
public:
    ZLayer(ZShow* show, const ZChoiceEntry* choices1, int count1, const ZChoiceEntry* choices2,
           int count2, const ZChoiceEntry* choices3, int count3,
           const ZPropertyDescription* properties, int propertyCount);
    virtual ~ZLayer();
    ZLayer(const ZLayer&) = delete;
    ZLayer& operator=(const ZLayer&) = delete;

    // Kind operations (slot order of the kinds' overrides).
    virtual int GetType() const = 0;
    virtual double GetDrawDepth() const = 0;
    virtual ZString GetDisplayName() const = 0;
    virtual bool LoadResources();
    virtual void ReleaseResources();
    virtual bool ApplySceneSetup();
    virtual bool Render();
    virtual void UpdateLayerMenu() = 0;
    // Fills the property panel (the tool window) for this layer: each kind
    // translates its tables, then calls this base.
    virtual void InitPropertyPanel(zplat::WindowHandle panel);
    virtual bool IsPropertyEnabled(int property) const = 0;
    virtual bool UsesModelFile() const;
    // Where the layer's drawing covers everything outside a rectangle with opaque
    // pixels: its left, top, right and bottom in view co-ordinates (-1..1, y up).
    // False where it does not; what is drawn before it outside that rectangle
    // is then never seen.
    virtual bool GetOpaqueFrameHole(float /*hole*/[4]) const { return false; }
    virtual void ResetToDefaults();
    virtual void ResetToDefaultsAsChild();
    virtual void OnPlaybackRestart();
    virtual int GetParentPropertyIndex() const;
    // A point and a direction to emit attached particles from; false when none.
    virtual bool GetExtent(D3DXVECTOR3& point, D3DXVECTOR3& direction);
    // The layer's world matrix (the identity here), written into `out` and returned.
    virtual D3DXMATRIX* GetWorldMatrix(D3DXMATRIX* out) const;
    // Distance along the pick ray (origin x, y, z, direction x, y, z); -1 for a miss.
    virtual float GetHitDistance(const float ray[6]) const;

    // The texture a plasma layer paints its parent with (slot 19); null for the other kinds.
    virtual IDirect3DTexture9* GetTexture() const { return nullptr; }

    // Resources (the base behaviour of LoadResources and ReleaseResources above).
    // The stage of texture 1 (index 0) or 2; the empty stage when not loaded.
    ZTextureStage GetTextureStage(int index) const;
    // Releases the held texture, so that the next load takes it anew.
    void ReleaseTexture(int index);
    void SetTexturePath(int index, const ZString& path, bool matchEffect);
    void SetEffectPath(const ZString& path, bool matchTextures);
    // Takes over the caller's reference; false for null.
    bool SetModelMesh(ZXMesh* mesh);
    // Wraps a D3DX mesh as a shared mesh (released when that fails); false for null.
    bool WrapModelMesh(ID3DXMesh* mesh, const ZBox* box);
    ZPool* GetMediaPool() const { return m_mediaPool; }
    ZPool* GetTextPool() const { return m_textPool; }
    ZTexture* GetLoadedTexture(int index) const { return index == 0 || index == 1 ? m_texture[index] : nullptr; }
    ZShaderEffect* GetEffect() const { return m_effect; }
    ZXMesh* GetModel() const { return m_model; }

    // Table check, reported through the message box; never stops construction.
    void ValidateTables();

    // Values and time.
    int GetTime() const { return m_current.time; }
    int GetKeyTime(int i) const;
    void SetKeyTime(int i, int t);
    int GetKeyCount() const { return static_cast<int>(m_keys.size()); }
    const ZPropertyValues& GetKey(int i) const { return m_keys[static_cast<size_t>(i)]; }
    const ZPropertyValues& GetCurrentValues() const { return m_current; }
    ZPropertyValues& CurrentValues() { return m_current; }
    ZPropertyTriple GetValue(int property) const;
    void SetValue(int property, ZPropertyTriple value);   // current values only
    ZPropertyTriple GetSelectedValue() const;
    float GetSelectedRange() const;
    int GetSelectedProperty() const { return m_selectedProperty; }
    void SetSelectedProperty(int property) { m_selectedProperty = property; }

    // Curves and evaluation.
    float ApplyCurve(float u) const;
    void EvaluateAtTime(int t);
    void EvaluateBezier(double u);
    bool IsPropertyAnimated(int property) const;
    bool HasAnimation() const;

    // Parent links.
    int GetParentNumber() const;
    void SetParentNumber(int n);
    ZLayer* GetParentLayer() const;
    void SetSelectedFromController(int component, float c);

    // Texts, paths, choices.
    ZString GetName() const { return m_name; }
    ZString GetLink() const { return m_link; }
    ZString GetText() const { return m_text; }
    ZString GetFontName() const { return m_fontName; }
    ZString GetEffectPath() const { return m_effectPath; }
    ZString GetModelPath() const { return m_modelPath; }
    ZString GetTexturePath(int i) const;
    void SetName(const ZString& text);
    void SetLink(const ZString& text);
    void SetText(const ZString& text) { m_text = text; }
    void SetFont(const ZString& face, int characterSet);
    void SetFontName(const ZString& face) { m_fontName = face; }
    int GetCharacterSet() const { return m_characterSet; }
    void SetCharacterSet(int characterSet) { m_characterSet = characterSet; }
    void SetTexturePathValue(int i, const ZString& path);
    void SetModelPathValue(const ZString& path) { m_modelPath = path; }
    void SetEffectPathValue(const ZString& path) { m_effectPath = path; }
    int GetChoice(int list) const;
    void SetChoice(int list, int index);
    int GetChoiceCount(int list) const;
    const ZChoiceEntry* GetChoiceList(int list) const;
    int GetCurve() const { return m_curve; }
    void SetCurve(int curve) { m_curve = curve; }
    bool IsVisible() const { return m_visible != 0; }
    void SetVisible(bool visible) { m_visible = visible ? 1 : 0; }
    bool GetAllLayers() const { return m_allLayers != 0; }
    void SetAllLayers(bool on) { m_allLayers = on ? 1 : 0; }
    bool GetAllKeys() const { return m_allKeys != 0; }
    void SetAllKeys(bool on) { m_allKeys = on ? 1 : 0; }
    const ZPropertyDescription* GetPropertyTable() const { return m_properties; }
    int GetPropertyCount() const { return m_propertyCount; }
    ZShow* GetShow() const { return m_show; }
    void SetShow(ZShow* show) { m_show = show; }
    const ZPropertyValues& GetCopyBuffer() const { return m_copyBuffer; }

    // Key editing and All Layers propagation.
    void SetKey();
    bool DeleteKey();
    void DeleteAllKeys();
    bool MoveKey(int t, int d);
    void ReverseKeys();
    void ReduceKeys();
    void TruncateKeys(int t);
    int GoToPreviousKey();
    int GoToNextKey();
    void CopyValues();
    void PasteValues();
    void SetPropertyEverywhere(int property, ZPropertyTriple value);
    void ResetAllToDefaults();
    void CopyFrom(const ZLayer& other);
    void SortKeys();

    // The property panel. Every call but InitPropertyPanel touches the panel
    // only while this layer is the current layer and the panel exists.
    void UpdatePanel();
    void FillChoiceCombo(zplat::WindowHandle panel, int list);
    void FillPropertyCombo();
    void ShowSelectedProperty();
    void ResetKeyChecks();
    // The row of the n-th enabled property (from 0); 0 when there are fewer.
    int GetEnabledPropertyAt(int n) const;
    // A component of the selected property; the slider and the edit box follow on request.
    void SetSelectedX(float value, bool moveSlider, bool writeEdit);
    void SetSelectedY(float value, bool moveSlider, bool writeEdit);
    void SetSelectedZ(float value, bool moveSlider, bool writeEdit);
    // The selected property back to its defaults; -1 when nothing is selected.
    int ResetSelectedProperty();
    // The colour chooser for a colour property; -1 when nothing is selected.
    int PickSelectedColour(zplat::WindowHandle panel);
    // The panel's notifications and the layer's menu commands; true when consumed.
    bool HandlePanelMessage(zplat::WindowHandle panel, unsigned message, zplat::WParam wParam,
                            zplat::LParam lParam, bool fromSkinButton);
    // Names of the choice lists, the property rows and the curves from locale
    // lists (the shared tables change, so every layer of the kind follows).
    void Translate(const ZLocaleList& choices1, const ZLocaleList& choices2, const ZLocaleList& choices3,
                   const ZLocaleList& properties);
    // Slider position of a value of a row and back (range 0..10000).
    static int ValueToSlider(const ZPropertyDescription& row, float value);
    static float SliderToValue(const ZPropertyDescription& row, int position);

    // Layer blocks and presets.
    // `filePath` is the file being written (stored paths are made relative to it).
    void WriteLayer(ZTextTableFile& file, const ZString& filePath, bool currentValuesOnly,
                    bool withMedia) const;
    bool ReadLayerRecord(ZTextTableFile& file, int version);
    bool SavePreset(const ZString& path) const;
    void ApplyPreset(const ZPresetRecord& record);
    void UpgradeOldLayer(int version, const ZString& oldType1, const ZString& oldType2,
                         const ZString& oldType3);

protected:
    // The material texture names of the loaded model ("Save Show + Media" copies them).
    virtual std::vector<ZString> GetModelMaterialTextures() const { return {}; }
    // Propagation helpers: run `op` on the other layers of the show in list order.
    template <typename Op> void PropagateSameKind(Op op);
    template <typename Op> void PropagateEveryKind(Op op);
    // Clears All Layers and All Keys of every other layer of this kind and runs op on it.
    void ForOtherLayersOfMyKind(const std::function<void(ZLayer&)>& op);
    // Translate with lists of the installed locale; nothing without one.
    void TranslateFromLocale(int list1, int list2, int list3, int properties);
    // The panel when this layer is the current layer and the panel exists; else 0.
    zplat::WindowHandle PanelIfCurrent() const;
    // The text box (1031) emptied and disabled, for kinds without a text.
    static void ClearAndDisableTextBox(zplat::WindowHandle panel);
    // Held resources let go so that the next load takes them anew.
    void ReleaseTextPool();
    void ReleaseModel();
    // The layer's file path for stored paths: the show's path.
    ZString GetShowPath() const;
    // A text of the interface by locale list and index, English when none is installed.
    static ZString LocaleText(int list, int index, const char16_t* english);

    ZShow* m_show = nullptr;
    ZPropertyValues m_current;
    ZPropertyValues m_copyBuffer;
    std::vector<ZPropertyValues> m_keys;
    uint8_t m_allLayers = 0;
    uint8_t m_allKeys = 0;
    ZString m_name;
    ZString m_link;
    ZString m_text;
    int32_t m_choice[3] = {0, 0, 0};
    int32_t m_curve = kCurveConstantSpeed;
    uint8_t m_visible = 1;
    ZString m_fontName;
    int32_t m_characterSet = kDefaultCharacterSet;
    ZString m_texturePath[2];
    ZString m_modelPath;
    ZString m_effectPath;
    int32_t m_selectedProperty = -1;
    uint8_t m_sliderNotifications = 1;
    uint8_t m_editNotifications = 1;
    int32_t m_choiceCount[3] = {0, 0, 0};
    const ZChoiceEntry* m_choiceList[3] = {nullptr, nullptr, nullptr};
    int32_t m_propertyCount = 0;
    const ZPropertyDescription* m_properties = nullptr;
    ZTexture* m_texture[2] = {nullptr, nullptr};
    ZXMesh* m_model = nullptr;
    ZShaderEffect* m_effect = nullptr;
    ZPool* m_textPool = nullptr;
    ZPool* m_mediaPool = nullptr;

private:
    // Stores a changed texture path and lets go of what the old one loaded.
    void StoreTexturePath(int index, const ZString& path);
    void StoreKeyNoPropagate();
    bool DeleteKeyNoPropagate();
    bool MoveKeyNoPropagate(int t, int d);
    void ReverseKeysNoPropagate();
    void CopyValuesNoPropagate();
    void PasteValuesNoPropagate();
    void InterpolateKeys(int t);
    void DefaultsIntoCurrent();
    void SetSelectedComponent(int component, float value, bool moveSlider, bool writeEdit);
    bool HandlePanelControl(zplat::WindowHandle panel, int id, int code);
    bool HandleKeyButton(zplat::WindowHandle panel, int id);
    bool HandleLayerCommand(zplat::WindowHandle panel, int command, bool fromSkinButton);
    void TakeText(const ZString& text);
};
