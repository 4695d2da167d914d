#pragma once
// Background worker owned by the object it works for (the asynchronous preset loader, the engine
// disposal thread). The owner derives from WorkerThread<Owner> and provides `void Execute()`,
// which runs once per wake-up on the worker thread, without the worker's mutex held, and drains
// whatever queue the owner keeps.
//
// Wake-ups collapse: several Wake calls before the worker runs give one Execute; a Wake during
// Execute gives exactly one more. The stop flag is only looked at before waiting, so the wake-up
// of Stop makes a waiting worker run Execute once more before it ends: Execute must return
// promptly when it finds nothing to do.
//
// An owner stops the worker in its own destructor, before it tears down what Execute uses; the
// destructor here then finds the thread already stopped.
#include "basictools/platform/Platform.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace Talvesk::WrapperLib
{
template <typename Owner> class WorkerThread
{
public:
    WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // A thread still running here could only come from a Stop that threw: that ends the process,
    // as destroying a joinable thread does.
    virtual ~WorkerThread() { Stop(); }

    // Stops a running worker first (it runs Execute once more), then starts a fresh thread that
    // names itself inName (the system keeps its first 15 bytes). Throws std::system_error when
    // the thread cannot be created.
    void Start(const std::string& inName)
    {
        Stop();
        mStop.store(false);
        mThread = std::thread([this, inName] { Run(inName); });
    }

    // Owners call it after queueing work.
    void Wake()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mWake.store(true);
        mCondition.notify_one();
    }

    // Returns at once when no thread runs. Called from the worker itself it throws
    // std::system_error (resource deadlock would occur) before touching anything, so the worker
    // keeps running.
    void Stop()
    {
        if (!mThread.joinable())
            return;
        if (mWorkerId.load() == std::this_thread::get_id())
            throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur),
                                    "WorkerThread::Stop called from its own thread");
        mStop.store(true);
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mWake.store(true);
            mCondition.notify_one();
        }
        mThread.join();
        mThread = std::thread();
        mWorkerId.store(std::thread::id());
    }

    bool IsRunning() const { return mThread.joinable(); }

private:
    void Run(const std::string& inName)
    {
        mWorkerId.store(std::this_thread::get_id());
        Platform::SetCurrentThreadName(inName);
        std::unique_lock<std::mutex> lock(mMutex);
        while (!mStop.load())
        {
            mCondition.wait(lock, [this] { return mWake.load(); });
            mWake.store(false);
            lock.unlock();
            static_cast<Owner*>(this)->Execute();
            lock.lock();
        }
    }

    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::mutex mMutex;
    std::condition_variable mCondition;
    std::atomic<bool> mWake{false};
    // Read by Stop to refuse a call from the worker itself; mThread is not safe to read there.
    std::atomic<std::thread::id> mWorkerId{};
};
} // namespace Talvesk::WrapperLib
