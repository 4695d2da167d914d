/*
 * Stores a parameter as a normalised number and works out the real value and its text on request.
 * GetValue runs the number through the taper, and GetValueString passes the result to the display
 * and copies the text into the caller's buffer. The parameter owns both delegates, and both must
 * be given. Only the value is atomic, so step count and type are to be set before other threads
 * use the object.
 */
#pragma once
// A parameter of an effect: an id, a name, a normalised value (0..1) with its default, a taper
// that maps it to the real value, a display that writes the real value as text, a step count and
// a type. The value is read and written by the host's threads and by the effect's own: it is an
// atomic.
#include "tandrel/src/aax/AAXPlugInInterfaces.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

template <typename T> class AAX_ITaperDelegate
{
public:
    // AAX_CParameter deletes its taper through a pointer to this base, so the destructor has to be
    // virtual.
    virtual ~AAX_ITaperDelegate() = default;
    virtual T NormalizedToReal(double inNormalized) const = 0;
    virtual double RealToNormalized(T inReal) const = 0;
};

template <typename T> class AAX_IDisplayDelegate
{
public:
    virtual ~AAX_IDisplayDelegate() = default;
    virtual std::string ValueToString(T inValue) const = 0;
};

template <typename T> class AAX_CLinearTaperDelegate final : public AAX_ITaperDelegate<T>
{
public:
    AAX_CLinearTaperDelegate(T inMin, T inMax) : mMin(inMin), mMax(inMax) {}
    T NormalizedToReal(double inNormalized) const override
    {
        const double low = static_cast<double>(mMin);
        // For a range of -24..24, 0.75 gives -24 + 0.75 * 48 = 12. With an integer T the cast
        // drops the fraction.
        return static_cast<T>(low + inNormalized * (static_cast<double>(mMax) - low));
    }
    double RealToNormalized(T inReal) const override
    {
        const double low = static_cast<double>(mMin);
        const double range = static_cast<double>(mMax) - low;
        // An empty range would divide by zero. The result is not limited to 0..1 here; the
        // parameter's constructor does that.
        return range == 0.0 ? 0.0 : (static_cast<double>(inReal) - low) / range;
    }

private:
    T mMin;
    T mMax;
};

// Off below one half, on from one half.
template <typename T> class AAX_CBinaryTaperDelegate final : public AAX_ITaperDelegate<T>
{
public:
    T NormalizedToReal(double inNormalized) const override { return inNormalized >= 0.5; }
    double RealToNormalized(T inReal) const override { return inReal ? 1.0 : 0.0; }
};

template <typename T> class AAX_CNumberDisplayDelegate final : public AAX_IDisplayDelegate<T>
{
public:
    AAX_CNumberDisplayDelegate(int32_t inPrecision, int32_t inSpacing)
        : mPrecision(inPrecision), mSpacing(inSpacing)
    {
    }
    std::string ValueToString(T inValue) const override
    {
        // Holds 63 characters and a terminator; snprintf cuts longer text. A precision of 1 with a
        // spacing of 1 turns 3.14159 into a space followed by 3.1.
        char text[64];
        std::snprintf(text, sizeof(text), "%.*f", static_cast<int>(mPrecision),
                      static_cast<double>(inValue));
        // A negative spacing cast to size_t would ask for an enormous string, so it counts as 0.
        return std::string(static_cast<size_t>(std::max<int32_t>(mSpacing, 0)), ' ') + text;
    }

private:
    int32_t mPrecision;
    int32_t mSpacing;
};

template <typename T> class AAX_CBinaryDisplayDelegate final : public AAX_IDisplayDelegate<T>
{
public:
    // Both texts must be non-null, as std::string cannot be built from a null pointer.
    AAX_CBinaryDisplayDelegate(const char* inFalseText, const char* inTrueText)
        : mFalse(inFalseText), mTrue(inTrueText)
    {
    }
    std::string ValueToString(T inValue) const override { return inValue ? mTrue : mFalse; }

private:
    std::string mFalse;
    std::string mTrue;
};

template <typename T> class AAX_CParameter final : public AAX_IParameter
{
public:
    AAX_CParameter(const std::string& inId, const std::string& inName, T inDefault,
                   std::unique_ptr<AAX_ITaperDelegate<T>> inTaper,
                   std::unique_ptr<AAX_IDisplayDelegate<T>> inDisplay, bool inAutomatable)
        : mId(inId), mName(inName), mTaper(std::move(inTaper)), mDisplay(std::move(inDisplay)),
          mAutomatable(inAutomatable)
    {
        // Read through mTaper because inTaper was emptied by the move above. A default of 30 on a
        // linear -24..24 taper gives 1.125 and is clamped to 1.0.
        mDefault = Clamp(mTaper->RealToNormalized(inDefault));
        mValue.store(mDefault, std::memory_order_relaxed);
    }

    const char* Identifier() const override { return mId.c_str(); }
    const char* Name() const override { return mName.c_str(); }
    // Not while another thread reads the name.
    void SetName(const char* inName) override { mName = inName ? inName : ""; }
    double GetNormalizedValue() const override { return mValue.load(std::memory_order_relaxed); }
    void SetNormalizedValue(double inValue) override
    {
        // Relaxed order is enough for a lone number, but it publishes no other data written before
        // it.
        mValue.store(Clamp(inValue), std::memory_order_relaxed);
    }
    double GetNormalizedDefaultValue() const override { return mDefault; }
    bool Automatable() const override { return mAutomatable; }
    uint32_t GetNumberOfSteps() const override { return mSteps; }
    void SetNumberOfSteps(uint32_t inSteps) { mSteps = inSteps; }
    AAX_EParameterType GetType() const override { return mType; }
    void SetType(AAX_EParameterType inType) { mType = inType; }
    T GetValue() const { return mTaper->NormalizedToReal(GetNormalizedValue()); }
    bool GetValueString(char* outText, int32_t inSize) const override
    {
        if (!outText || inSize <= 0)
            return false;
        const std::string text = mDisplay->ValueToString(GetValue());
        // Text that is too long is cut to fit with its terminator, and the result is still true: a
        // size of 4 turns -12.5 into -12.
        std::snprintf(outText, static_cast<size_t>(inSize), "%s", text.c_str());
        return true;
    }

private:
    // NaN and values outside 0..1 never become a parameter's value.
    static double Clamp(double inValue)
    {
        // The NaN test is separate because std::clamp would return NaN unchanged. Infinities end
        // at 0 or 1.
        return std::isnan(inValue) ? 0.0 : std::clamp(inValue, 0.0, 1.0);
    }

    std::string mId;
    std::string mName;
    std::unique_ptr<AAX_ITaperDelegate<T>> mTaper;
    std::unique_ptr<AAX_IDisplayDelegate<T>> mDisplay;
    bool mAutomatable;
    double mDefault = 0.0;
    std::atomic<double> mValue{0.0};
    uint32_t mSteps = 0;
    AAX_EParameterType mType = AAX_eParameterType_Continuous;
};
