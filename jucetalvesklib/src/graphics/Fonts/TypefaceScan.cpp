#include "jucetalvesklib/src/graphics/Fonts/TypefaceScan.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace Talvesk::JuceTalveskLib::TypefaceScan
{
namespace
{
class Scan
{
public:
    Scan() = default;
    // At exit or when the module unloads, a scan still running is waited for.
    ~Scan() { Join(); }
    Scan(const Scan&) = delete;
    Scan& operator=(const Scan&) = delete;

    void Start()
    {
        std::call_once(mStarted,
                       [this]
                       {
                           const std::lock_guard<std::mutex> lock(mJoinLock);
                           mThread = std::thread(
                               [this]
                               {
                                   // Makes the toolkit's list; the names are read again later.
                                   (void)juce::Font::findAllTypefaceNames();
                                   mDone.store(true, std::memory_order_release);
                               });
                       });
    }
    void Wait()
    {
        // Once over, each typeface the toolkit makes passes here with no lock.
        if (mDone.load(std::memory_order_acquire))
            return;
        Join();
    }

private:
    void Join()
    {
        const std::lock_guard<std::mutex> lock(mJoinLock);
        if (mThread.joinable())
            mThread.join();
    }

    std::once_flag mStarted;
    std::mutex mJoinLock;
    std::thread mThread;
    std::atomic<bool> mDone{false};
};

Scan& TheScan()
{
    static Scan scan;
    return scan;
}
} // namespace

void Start()
{
    TheScan().Start();
}

void Wait()
{
    TheScan().Wait();
}
} // namespace Talvesk::JuceTalveskLib::TypefaceScan
