#pragma once
// Message boxes held back on a worker thread: while one of these lives on a
// thread (a worker building geometry), the boxes asked for on that thread are
// not shown; they are counted and answered 0, and the work that asked for them
// is redone on the thread that shows boxes.

class HeldMessages
{
public:
    HeldMessages();
    ~HeldMessages();
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    int Count() const { return m_count; }
    void Restart() { m_count = 0; }

private:
    friend bool HoldMessage();
    int m_count = 0;
    HeldMessages* m_previous = nullptr;
};

// True, and counted, when the calling thread holds its boxes.
bool HoldMessage();
