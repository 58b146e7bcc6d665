/*
 * Answers the grabber's size and frame requests from a device it does not own, lending the
 * device's frame where possible and copying it otherwise.
 */
#include "export/frame_source.h"

ZDeviceFrameSource::ZDeviceFrameSource(IDirect3DDevice9* device, ClientSizeQuery clientSize)
    : m_device(device), m_clientSize(std::move(clientSize))
{
}

void ZDeviceFrameSource::QuerySize(int& width, int& height)
{
    width = height = 0;
    // A given query has the last word: even if it reports 0, the frame's size is not used instead.
    if (m_clientSize) {
        m_clientSize(width, height);
        return;
    }
    if (const ZGfxFrame* presented = PeekPresentedFrame()) {
        width = presented->width;
        height = presented->height;
        return;
    }
    // Without a lent frame the size costs a full frame copy; if that fails too, it stays 0 x 0.
    ZGfxFrame frame;
    if (m_device && m_device->GetPresentedFrame(&frame)) {
        width = frame.width;
        height = frame.height;
    }
}

int ZDeviceFrameSource::GetClientWidth()
{
    int w, h;
    QuerySize(w, h);
    return w;
}

int ZDeviceFrameSource::GetClientHeight()
{
    int w, h;
    QuerySize(w, h);
    return h;
}

bool ZDeviceFrameSource::GetPresentedFrame(ZGfxFrame* frame)
{
    return m_device && frame && m_device->GetPresentedFrame(frame);
}

const ZGfxFrame* ZDeviceFrameSource::PeekPresentedFrame()
{
    // As the device read it: the grabber puts the bytes in order in its one pass.
    return m_device ? m_device->PeekReadFrame() : nullptr;
}
