#pragma once
// Process-wide objects. CSingleton<T> builds its instance on first use with a double-checked
// flag under a per-type mutex; CRefCountedSingleton<T> keeps it alive while a Ref exists. Each
// shared object that compiles these templates has its own statics (symbols are hidden), so every
// deliverable holds its own instances.
//
// T derives from CSingleton<T> and must be default-constructible by CSingleton<T> (a public
// constructor, or a private one with CSingleton<T> as friend).
#include <atomic>
#include <cstdint>
#include <mutex>

namespace Talvesk
{
// What the module's unload (or the process's exit) does with the instances still there. A host
// may end its process with exit while its instances live, their threads running (an editor's
// render thread, an audio thread, our message thread): deleting the singletons they use under
// them is a use after free, and on the way out the memory goes with the process anyway. While
// the module's query answers true, the remaining instances are left as they are; without a
// query, or while it answers false, they are deleted.
namespace SingletonUnload
{
using LiveObjectsQuery = bool (*)();
inline constinit std::atomic<LiveObjectsQuery> gLiveObjects{nullptr};
// Any thread; the query is called during the module's static destruction.
inline void SetLiveObjectsQuery(LiveObjectsQuery inQuery)
{
    gLiveObjects.store(inQuery, std::memory_order_release);
}
inline bool KeepsInstances()
{
    const LiveObjectsQuery query = gLiveObjects.load(std::memory_order_acquire);
    return query != nullptr && query();
}
} // namespace SingletonUnload

template <typename T>
class CSingleton
{
public:
    virtual ~CSingleton() = default;

    // The instance, created on first use. A constructor that throws leaves no instance; the
    // exception propagates and the next call tries again.
    static T* GetInstance();
    // Deletes the instance when there is one; the next GetInstance creates a fresh one. Callers
    // must not keep a pointer from GetInstance across a Kill.
    static void Kill();
    // True while the instance exists.
    static bool Exists() { return sCreated.load(std::memory_order_acquire); }
    // Registers now, without creating the instance, that an instance is deleted at module
    // unload. Module statics go in the reverse order of their registration, so singletons
    // registered in a fixed order at load are deleted in the reverse of that order whatever
    // order they are first used in; one registered later (on first use) goes before them.
    static void RegisterForUnload() { RegisterOwner(); }

protected:
    CSingleton() = default;
    CSingleton(const CSingleton&) = delete;
    CSingleton& operator=(const CSingleton&) = delete;

private:
    // Deletes a remaining instance when the module's statics are torn down, unless objects that
    // may use it still live (SingletonUnload).
    struct Owner
    {
        ~Owner()
        {
            if (!SingletonUnload::KeepsInstances())
                CSingleton<T>::Kill();
        }
    };
    static void RegisterOwner() { static Owner sOwner; }

    static inline std::atomic<T*> sInstance{nullptr};
    static inline std::atomic<bool> sCreated{false};
    static inline std::mutex sMutex;
};

template <typename T>
T* CSingleton<T>::GetInstance()
{
    if (sCreated.load(std::memory_order_acquire))
        return sInstance.load(std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(sMutex);
    if (!sCreated.load(std::memory_order_relaxed))
    {
        // Registered on the first creation unless registered at load already, so it is
        // destroyed after everything built later.
        RegisterOwner();
        T* created = new T();
        T* previous = sInstance.exchange(created, std::memory_order_relaxed);
        delete previous;
        sCreated.store(true, std::memory_order_release);
    }
    return sInstance.load(std::memory_order_relaxed);
}

template <typename T>
void CSingleton<T>::Kill()
{
    if (!sCreated.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(sMutex);
    if (sCreated.load(std::memory_order_relaxed))
    {
        T* taken = sInstance.exchange(nullptr, std::memory_order_relaxed);
        delete taken;
        sCreated.store(false, std::memory_order_release);
    }
}

// A singleton that lives while at least one Ref holds it. The handle mutex is always taken
// before the instance mutex.
template <typename T>
class CRefCountedSingleton : public CSingleton<T>
{
public:
    class Ref
    {
    public:
        Ref() { Acquire(); }
        Ref(const Ref&) { Acquire(); }
        Ref& operator=(const Ref&) { return *this; }
        virtual ~Ref() { Release(); }

        T* Get() const { return CSingleton<T>::GetInstance(); }
        T* operator->() const { return Get(); }
        T& operator*() const { return *Get(); }
    };

    // Number of live handles (for diagnostics and tests).
    static int64_t GetRefCount()
    {
        std::lock_guard<std::mutex> lock(sRefMutex);
        return sRefCount;
    }

protected:
    CRefCountedSingleton() = default;

private:
    static void Acquire()
    {
        std::lock_guard<std::mutex> lock(sRefMutex);
        // Counted only once the instance exists, so a throwing constructor leaves no handle.
        if (sRefCount == 0)
            CSingleton<T>::GetInstance();
        ++sRefCount;
    }
    static void Release()
    {
        std::lock_guard<std::mutex> lock(sRefMutex);
        if (sRefCount-- == 1 && CSingleton<T>::Exists())
            CSingleton<T>::Kill();
    }

    static inline int64_t sRefCount = 0;
    static inline std::mutex sRefMutex;
};
} // namespace Talvesk
