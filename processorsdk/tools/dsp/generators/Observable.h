#pragma once
// Parameter-change notification for generators: an observable keeps a singly linked list of
// observers, each of which links back to what it watches. Destroying either side unlinks it, so
// neither is left pointing at a dead object. A copied observable starts without observers.
#include <cstdint>

namespace Talvesk::dsp
{
template <typename T> class Observable;

template <typename T> class Observer
{
public:
    Observer() = default;
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;
    virtual ~Observer()
    {
        if (mObserved != nullptr)
            mObserved->RemoveObserver(*this);
    }

    // A parameter of the observed module changed (index, its normalised value after the change).
    virtual void OnParameterChanged(uint32_t inIndex, float inNormalized) = 0;

    Observable<T>* GetObserved() const { return mObserved; }

private:
    friend class Observable<T>;
    Observable<T>* mObserved = nullptr;
    Observer* mNext = nullptr;
};

template <typename T> class Observable
{
public:
    Observable() = default;
    Observable(const Observable&) {}
    Observable& operator=(const Observable&) { return *this; }
    ~Observable() { RemoveAllObservers(); }

    // Appends inObserver (moving it from whatever it watched before).
    void AddObserver(Observer<T>& ioObserver)
    {
        if (ioObserver.mObserved != nullptr)
            ioObserver.mObserved->RemoveObserver(ioObserver);
        ioObserver.mObserved = this;
        ioObserver.mNext = nullptr;
        Observer<T>** link = &mFirst;
        while (*link != nullptr)
            link = &(*link)->mNext;
        *link = &ioObserver;
    }
    void RemoveObserver(Observer<T>& ioObserver)
    {
        for (Observer<T>** link = &mFirst; *link != nullptr; link = &(*link)->mNext)
        {
            if (*link == &ioObserver)
            {
                *link = ioObserver.mNext;
                ioObserver.mNext = nullptr;
                ioObserver.mObserved = nullptr;
                return;
            }
        }
    }
    // Clears every observer's link back and empties the list.
    void RemoveAllObservers()
    {
        Observer<T>* observer = mFirst;
        mFirst = nullptr;
        while (observer != nullptr)
        {
            Observer<T>* next = observer->mNext;
            observer->mObserved = nullptr;
            observer->mNext = nullptr;
            observer = next;
        }
    }
    void NotifyParameterChanged(uint32_t inIndex, float inNormalized)
    {
        for (Observer<T>* observer = mFirst; observer != nullptr; observer = observer->mNext)
            observer->OnParameterChanged(inIndex, inNormalized);
    }
    bool HasObservers() const { return mFirst != nullptr; }

private:
    Observer<T>* mFirst = nullptr;
};
} // namespace Talvesk::dsp
