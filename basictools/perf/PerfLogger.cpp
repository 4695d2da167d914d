#include "basictools/perf/PerfLogger.h"

#include <x86intrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "basictools/modules/ModulePath.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/platform/Platform.h"
#include "basictools/resources/Resources.h"
#include "basictools/strings/PathUtils.h"

namespace Talvesk
{
namespace
{
uint64_t ReadTicks() { return __rdtsc(); }

const char* UnitName(EPerfUnit inUnit)
{
    switch (inUnit)
    {
    case EPerfUnit::Nanoseconds:
        return "ns";
    case EPerfUnit::Milliseconds:
        return "ms";
    default:
        return "us";
    }
}

int64_t UnitDivisor(EPerfUnit inUnit)
{
    switch (inUnit)
    {
    case EPerfUnit::Nanoseconds:
        return 1;
    case EPerfUnit::Milliseconds:
        return 1000000;
    default:
        return 1000;
    }
}

struct Glyphs
{
    const char* const* mGlyphs;
    int mCount;
};

Glyphs GlyphsOf(EPerfCharset inCharset)
{
    static const char* const kFill[] = {" ", "\u2581", "\u2582", "\u2583", "\u2584",
                                        "\u2585", "\u2586", "\u2587", "\u2588"};
    static const char* const kShaded[] = {" ", "\u2591", "\u2592", "\u2593", "\u2588"};
    static const char* const kAscii[] = {" ", "_", ".", ":", "!", "|"};
    switch (inCharset)
    {
    case EPerfCharset::Shaded:
        return {kShaded, 5};
    case EPerfCharset::Ascii:
        return {kAscii, 6};
    default:
        return {kFill, 9};
    }
}

std::string Centred(const std::string& inText, std::size_t inWidth)
{
    if (inText.size() >= inWidth)
        return inText;
    const std::size_t pad = inWidth - inText.size();
    return std::string((pad + 1) / 2, ' ') + inText + std::string(pad / 2, ' ');
}

std::string RightAligned(const std::string& inText, std::size_t inWidth)
{
    if (inText.size() >= inWidth)
        return inText;
    return std::string(inWidth - inText.size(), ' ') + inText;
}

// inMin + (inMax - inMin) * inStep / inSteps without overflowing 64 bits.
int64_t DurationStep(int64_t inMin, int64_t inMax, int inStep, int inSteps)
{
    const uint64_t range = static_cast<uint64_t>(inMax) - static_cast<uint64_t>(inMin);
    const uint64_t steps = static_cast<uint64_t>(inSteps);
    const uint64_t step = static_cast<uint64_t>(inStep);
    const uint64_t offset = (range / steps) * step + (range % steps) * step / steps;
    return static_cast<int64_t>(static_cast<uint64_t>(inMin) + offset);
}

const char* RatioColour(double inMaxPercent)
{
    if (inMaxPercent >= 100.0)
        return "\x1b[1;31m";
    if (inMaxPercent >= 40.0)
        return "\x1b[1;33m";
    if (inMaxPercent >= 10.0)
        return "\x1b[1;32m";
    return "";
}

// "10%" -> 10, "%"; "2ms" -> 2, "ms".
void SplitNumberAndUnit(const std::string& inValue, double& outNumber, std::string& outUnit)
{
    char* end = nullptr;
    outNumber = std::strtod(inValue.c_str(), &end);
    outUnit = end != nullptr ? std::string(end) : std::string();
}

// A duration bound in ns; false (with its message printed) when the unit or size is invalid.
bool DurationBound(double inNumber, const std::string& inUnit, int64_t& outNs,
                   std::ostream& outMessages)
{
    double factor = 0.0;
    if (inUnit == "ns")
        factor = 1.0;
    else if (inUnit == "us")
        factor = 1e3;
    else if (inUnit == "ms")
        factor = 1e6;
    else if (inUnit == "s")
        factor = 1e9;
    else
    {
        outMessages << "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX must have one of "
                       "these units: %, ns, us, ms, s."
                    << std::endl;
        return false;
    }
    const double ns = inNumber * factor;
    // 2^63 itself does not fit either.
    if (!(std::fabs(inNumber) < 9223372036854775808.0) || !(std::fabs(ns) < 9223372036854775808.0))
    {
        outMessages << "PerfLogger error: " << inNumber << inUnit
                    << " is too big for a measure duration." << std::endl;
        return false;
    }
    outNs = static_cast<int64_t>(ns);
    return true;
}

bool FileOpens(const std::string& inPath)
{
    return Platform::IsReadableRegularFile(inPath);
}
} // namespace

// --- settings ---------------------------------------------------------------------------------

std::map<std::string, std::string> ReadPerfConfigFile(std::istream& inStream)
{
    std::map<std::string, std::string> values;
    std::string word;
    while (inStream >> word)
    {
        std::string rest;
        std::getline(inStream, rest);
        if (word[0] == '#' || word[0] == '/' || word.size() <= 4 || word.compare(0, 5, "PERF_") != 0)
            continue;
        const std::size_t start = rest.find_first_not_of(" \t");
        rest = start == std::string::npos ? std::string() : rest.substr(start);
        if (!rest.empty() && rest[0] == '"')
        {
            const std::size_t close = rest.find('"', 1);
            values[word] = rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        }
        else
            values[word] = rest.substr(0, rest.find_first_of(" \t#/"));
    }
    return values;
}

PerfSettings ReadPerfSettings(
    const std::function<std::optional<std::string>(const std::string&)>& inLookup,
    std::ostream& outMessages)
{
    PerfSettings settings;
    const auto value = [&](const char* inKey) { return inLookup(inKey).value_or(std::string()); };

    settings.mEnabled = value("PERF_LOGGER") == "1";
    if (const auto colour = inLookup("PERF_LOGGER_COLOR"))
        settings.mColours = *colour != "0";
    settings.mHistogramCounter = value("PERF_HISTO");
    if (settings.mHistogramCounter.empty())
        return settings;

    PerfHistogramSettings& histogram = settings.mHistogram;
    const std::string height = value("PERF_HISTO_HEIGHT");
    histogram.mHeight = height.empty() ? 4 : std::atoi(height.c_str());
    const std::string bars = value("PERF_HISTO_NB_BARS");
    histogram.mBars = bars.empty() ? 10 : std::atoi(bars.c_str());
    // The histogram holds kMaxBars bar buckets and needs at least one row.
    if (histogram.mBars < 1 || histogram.mBars > PerfHistogramSettings::kMaxBars)
    {
        const int32_t bounded = std::clamp(histogram.mBars, 1, PerfHistogramSettings::kMaxBars);
        outMessages << "PerfLogger error: PERF_HISTO_NB_BARS " << histogram.mBars
                    << " is out of range 1.." << PerfHistogramSettings::kMaxBars << ", using "
                    << bounded << "." << std::endl;
        histogram.mBars = bounded;
    }
    if (histogram.mHeight < 1)
    {
        outMessages << "PerfLogger error: PERF_HISTO_HEIGHT " << histogram.mHeight
                    << " is below 1, using 1." << std::endl;
        histogram.mHeight = 1;
    }

    const std::string charset = value("PERF_HISTO_CHARSET");
    if (charset.empty() || charset == "FillBlock")
        histogram.mCharset = EPerfCharset::FillBlock;
    else if (charset == "Shaded")
        histogram.mCharset = EPerfCharset::Shaded;
    else if (charset == "Ascii")
        histogram.mCharset = EPerfCharset::Ascii;
    else
    {
        outMessages << "PerfLogger error: unknown PERF_HISTO_CHARSET : " << charset << std::endl;
        histogram.mCharset = EPerfCharset::FillBlock;
    }

    const std::optional<std::string> minText = inLookup("PERF_HISTO_MIN");
    const std::optional<std::string> maxText = inLookup("PERF_HISTO_MAX");
    if (!minText || !maxText)
    {
        outMessages << "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX are required if "
                       "PERF_HISTO is not empty."
                    << std::endl;
        histogram.mRatioMin = 0.0f;
        histogram.mRatioMax = 1.0f;
        histogram.mDurationMin = 0;
        histogram.mDurationMax = 1000000;
        return settings;
    }
    double minNumber = 0.0;
    double maxNumber = 0.0;
    std::string minUnit;
    std::string maxUnit;
    SplitNumberAndUnit(*minText, minNumber, minUnit);
    SplitNumberAndUnit(*maxText, maxNumber, maxUnit);
    if (minUnit == "%")
    {
        if (maxUnit != "%")
        {
            outMessages << "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX must have the "
                           "same unit."
                        << std::endl;
            maxNumber = 100.0;
        }
        histogram.mRatioMin = static_cast<float>(minNumber * 0.01);
        histogram.mRatioMax = static_cast<float>(maxNumber * 0.01);
        return settings;
    }
    if (!DurationBound(minNumber, minUnit, histogram.mDurationMin, outMessages))
        histogram.mDurationMin = 0;
    if (!DurationBound(maxNumber, maxUnit, histogram.mDurationMax, outMessages))
        histogram.mDurationMax = 1000000;
    return settings;
}

PerfSettings ReadPerfSettingsFrom(const std::map<std::string, std::string>& inFileValues,
                                  std::ostream& outMessages)
{
    const auto lookup = [&inFileValues](const std::string& inKey) -> std::optional<std::string> {
        if (const char* env = std::getenv(inKey.c_str()))
            return std::string(env);
        const auto found = inFileValues.find(inKey);
        if (found != inFileValues.end())
            return found->second;
        return std::nullopt;
    };
    return ReadPerfSettings(lookup, outMessages);
}

// --- histogram --------------------------------------------------------------------------------

void WritePerfHistogram(std::ostream& outStream, const std::string& inName,
                        const int32_t (&inCounts)[PerfHistogramSettings::kMaxBars + 2],
                        const PerfHistogramSettings& inSettings, bool inRatio, EPerfUnit inUnit)
{
    const int bars = std::clamp(inSettings.mBars, 1, PerfHistogramSettings::kMaxBars);
    const int64_t maxCount = *std::max_element(std::begin(inCounts), std::end(inCounts));
    if (maxCount <= 0)
        return;
    if (!inName.empty())
        outStream << inName << ":\n";

    const int64_t rows = std::min<int64_t>(maxCount, std::max(inSettings.mHeight, 1));
    const int64_t perRow = maxCount / rows;
    const Glyphs glyphs = GlyphsOf(inSettings.mCharset);

    std::string unitText;
    std::string lowLabel;
    std::string highLabel;
    const int64_t divisor = UnitDivisor(inUnit);
    if (inRatio)
    {
        unitText = "%";
        lowLabel = std::to_string(std::lround(static_cast<double>(inSettings.mRatioMin) * 100.0));
        highLabel = std::to_string(std::lround(static_cast<double>(inSettings.mRatioMax) * 100.0));
    }
    else
    {
        unitText = UnitName(inUnit);
        lowLabel = std::to_string(inSettings.mDurationMin / divisor);
        highLabel = std::to_string(inSettings.mDurationMax / divisor);
    }
    const std::size_t labelWidth = std::max(lowLabel.size(), highLabel.size());
    const std::string maxText = std::to_string(maxCount);
    const std::size_t rowLabelWidth = std::max(maxText.size() + 1, unitText.size() + 2);

    const auto cell = [&](int64_t inCount, int64_t inRow) {
        const int64_t d = inCount - inRow * perRow;
        int glyph = 0;
        if (d <= 0)
            glyph = 0;
        else if (d >= perRow)
            glyph = glyphs.mCount - 1;
        else
        {
            glyph = static_cast<int>(glyphs.mCount * d / perRow);
            if (inRow == 0)
                glyph = std::max(glyph, 1);
        }
        std::string text;
        for (std::size_t i = 0; i < labelWidth; ++i)
            text += glyphs.mGlyphs[glyph];
        return text;
    };

    for (int64_t row = rows - 1; row >= 0; --row)
    {
        outStream << RightAligned(row == rows - 1 ? maxText + "|" : "|", rowLabelWidth);
        outStream << cell(inCounts[PerfMeasureGroup::kUnderflowBucket], row);
        for (int bar = 0; bar < bars; ++bar)
            outStream << " " << cell(inCounts[bar], row);
        outStream << " " << cell(inCounts[PerfMeasureGroup::kOverflowBucket], row) << "|\n";
    }

    outStream << RightAligned(unitText + " |", rowLabelWidth);
    outStream << std::string((labelWidth + 1) / 2 + (labelWidth % 2 == 0 ? 1 : 0), ' ');
    for (int bar = 0; bar < bars; ++bar)
    {
        std::string label;
        if (inRatio)
        {
            const double value = static_cast<double>(
                inSettings.mRatioMin + (inSettings.mRatioMax - inSettings.mRatioMin) * bar / bars);
            label = std::to_string(std::lround(value * 100.0));
        }
        else
            label = std::to_string(
                DurationStep(inSettings.mDurationMin, inSettings.mDurationMax, bar, bars) /
                divisor);
        outStream << Centred(label, labelWidth) << " ";
    }
    outStream << Centred(highLabel, labelWidth);
    outStream << std::string((labelWidth + 1) / 2, ' ') << "|\n";
}

// --- PerfMeasureGroup -------------------------------------------------------------------------

PerfMeasureGroup::PerfMeasureGroup(PerfLogger& inLogger, std::vector<std::string> inNames,
                                   bool inEnabled)
    : mLogger(inLogger), mNames(std::move(inNames)), mEnabled(inEnabled)
{
    const std::size_t count = mNames.size();
    for (auto& stats : mStats)
        stats = std::make_unique<CounterStats[]>(count);
    mCounters = std::make_unique<Counter[]>(count);
    for (auto& buffer : mHistogramCounts)
        for (auto& bucket : buffer)
            bucket.store(0, std::memory_order_relaxed);
    if (mEnabled)
    {
        // Time-stamp ticks against the monotonic clock over 10 ms.
        const uint64_t tick0 = ReadTicks();
        const uint64_t ns0 = Platform::MonotonicNanoseconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const uint64_t tick1 = ReadTicks();
        const uint64_t ns1 = Platform::MonotonicNanoseconds();
        if (tick1 > tick0)
            mMicrosecondsPerTick =
                static_cast<double>(ns1 - ns0) / 1000.0 / static_cast<double>(tick1 - tick0);
    }
}

PerfMeasureGroup::~PerfMeasureGroup() { mLogger.RemoveGroup(this); }

void PerfMeasureGroup::ResetStats(CounterStats& ioStats, bool inRatio)
{
    ioStats.mRatio.store(inRatio, std::memory_order_relaxed);
    ioStats.mMinNs.store(INT64_MAX, std::memory_order_relaxed);
    ioStats.mMaxNs.store(0, std::memory_order_relaxed);
    ioStats.mSumNs.store(0, std::memory_order_relaxed);
    ioStats.mMinRatio.store(inRatio ? DBL_MAX : 0.0, std::memory_order_relaxed);
    ioStats.mMaxRatio.store(0.0, std::memory_order_relaxed);
    ioStats.mSumRatio.store(0.0, std::memory_order_relaxed);
    ioStats.mAbove.store(0, std::memory_order_relaxed);
    ioStats.mCount.store(0, std::memory_order_relaxed);
}

void PerfMeasureGroup::ResetBuffer(int inBuffer)
{
    for (std::size_t c = 0; c < mNames.size(); ++c)
        ResetStats(mStats[inBuffer][c], mCounters[c].mBudgetNs.load(std::memory_order_relaxed) > 0);
    for (auto& bucket : mHistogramCounts[inBuffer])
        bucket.store(0, std::memory_order_relaxed);
}

void PerfMeasureGroup::SetBudget(int inCounter, int64_t inBudgetNs)
{
    if (inCounter < 0 || inCounter >= GetCounterCount())
        return;
    Counter& counter = mCounters[inCounter];
    const bool wasRatio = counter.mBudgetNs.load(std::memory_order_relaxed) > 0;
    const bool isRatio = inBudgetNs > 0;
    if (wasRatio != isRatio)
        ResetStats(mStats[mLogger.mCurrentBuffer.load(std::memory_order_acquire)][inCounter],
                   isRatio);
    counter.mBudgetNs.store(inBudgetNs, std::memory_order_relaxed);
}

void PerfMeasureGroup::EnableHistogram(int inCounter, const PerfHistogramSettings& inSettings)
{
    mHistogram = inSettings;
    mHistogram.mBars = std::clamp(mHistogram.mBars, 1, PerfHistogramSettings::kMaxBars);
    mHistogram.mHeight = std::max(mHistogram.mHeight, 1);
    if (mHistogram.mRatioMin > mHistogram.mRatioMax)
        std::swap(mHistogram.mRatioMin, mHistogram.mRatioMax);
    if (mHistogram.mRatioMin == mHistogram.mRatioMax)
        mHistogram.mRatioMax = mHistogram.mRatioMin + 1.0f;
    if (mHistogram.mDurationMin > mHistogram.mDurationMax)
        std::swap(mHistogram.mDurationMin, mHistogram.mDurationMax);
    // Equal bounds would divide by zero when a value is placed.
    if (mHistogram.mDurationMin == mHistogram.mDurationMax)
    {
        if (mHistogram.mDurationMax < INT64_MAX)
            ++mHistogram.mDurationMax;
        else
            --mHistogram.mDurationMin;
    }
    mHistogramCounter = inCounter;
    mHistogramOn = true;
}

int PerfMeasureGroup::BucketOf(int64_t inValueNs) const
{
    if (inValueNs < mHistogram.mDurationMin)
        return kUnderflowBucket;
    if (inValueNs >= mHistogram.mDurationMax)
        return kOverflowBucket;
    const uint64_t offset = static_cast<uint64_t>(inValueNs) - static_cast<uint64_t>(mHistogram.mDurationMin);
    const uint64_t range = static_cast<uint64_t>(mHistogram.mDurationMax) - static_cast<uint64_t>(mHistogram.mDurationMin);
    const uint64_t bars = static_cast<uint64_t>(mHistogram.mBars);
    uint64_t bucket = 0;
    if (offset <= UINT64_MAX / bars)
        bucket = offset * bars / range;
    else
        bucket = static_cast<uint64_t>(static_cast<long double>(offset) * bars / range);
    return static_cast<int>(std::min<uint64_t>(bucket, bars - 1));
}

int PerfMeasureGroup::BucketOf(double inRatio) const
{
    const float ratio = static_cast<float>(inRatio);
    if (ratio < mHistogram.mRatioMin)
        return kUnderflowBucket;
    if (ratio >= mHistogram.mRatioMax)
        return kOverflowBucket;
    const int bucket = static_cast<int>((ratio - mHistogram.mRatioMin) * mHistogram.mBars /
                                        (mHistogram.mRatioMax - mHistogram.mRatioMin));
    return std::clamp(bucket, 0, mHistogram.mBars - 1);
}

void PerfMeasureGroup::AddMeasure(int inCounter, int64_t inValueNs)
{
    if (inCounter < 0 || inCounter >= GetCounterCount())
        return;
    Counter& counter = mCounters[inCounter];
    if (mEnabled)
    {
        const int buffer = mLogger.mCurrentBuffer.load(std::memory_order_acquire);
        CounterStats& s = mStats[buffer][inCounter];
        const int64_t budget = counter.mBudgetNs.load(std::memory_order_relaxed);
        const bool histogram = mHistogramOn && inCounter == mHistogramCounter;
        int bucket = -1;
        const auto relaxed = std::memory_order_relaxed;
        if (budget <= 0)
        {
            s.mMinNs.store(std::min(s.mMinNs.load(relaxed), inValueNs), relaxed);
            s.mMaxNs.store(std::max(s.mMaxNs.load(relaxed), inValueNs), relaxed);
            int64_t sum = 0;
            if (__builtin_add_overflow(s.mSumNs.load(relaxed), inValueNs, &sum))
                sum = inValueNs > 0 ? INT64_MAX : INT64_MIN;
            s.mSumNs.store(sum, relaxed);
            s.mCount.store(s.mCount.load(relaxed) + 1, relaxed);
            if (histogram)
                bucket = BucketOf(inValueNs);
        }
        else
        {
            if (inValueNs > budget)
                s.mAbove.store(s.mAbove.load(relaxed) + 1, relaxed);
            const double ratio = static_cast<double>(inValueNs) / static_cast<double>(budget);
            s.mSumRatio.store(s.mSumRatio.load(relaxed) + ratio, relaxed);
            s.mMinRatio.store(std::min(s.mMinRatio.load(relaxed), ratio), relaxed);
            s.mMaxRatio.store(std::max(s.mMaxRatio.load(relaxed), ratio), relaxed);
            s.mCount.store(s.mCount.load(relaxed) + 1, relaxed);
            if (histogram)
                bucket = BucketOf(ratio);
        }
        if (bucket >= 0)
        {
            std::atomic<int32_t>& cell = mHistogramCounts[buffer][bucket];
            cell.store(cell.load(relaxed) + 1, relaxed);
        }
    }
    counter.mStartTick.store(0, std::memory_order_relaxed);
    counter.mAccumulatedNs.store(0, std::memory_order_relaxed);
}

int32_t PerfMeasureGroup::GetHistogramCount(int inBucket) const
{
    if (inBucket < 0 || inBucket >= kBuckets)
        return 0;
    return mHistogramCounts[mLogger.mCurrentBuffer.load(std::memory_order_acquire)][inBucket].load(
        std::memory_order_relaxed);
}

void PerfMeasureGroup::Start(int inCounter)
{
    if (inCounter >= 0 && inCounter < GetCounterCount())
        mCounters[inCounter].mStartTick.store(ReadTicks(), std::memory_order_relaxed);
}

void PerfMeasureGroup::Accumulate(int inCounter)
{
    if (inCounter < 0 || inCounter >= GetCounterCount())
        return;
    Counter& counter = mCounters[inCounter];
    const uint64_t start = counter.mStartTick.load(std::memory_order_relaxed);
    if (start == 0)
        return;
    const double ns = static_cast<double>(ReadTicks() - start) * mMicrosecondsPerTick * 1000.0;
    counter.mAccumulatedNs.store(counter.mAccumulatedNs.load(std::memory_order_relaxed) +
                                     static_cast<int64_t>(ns),
                                 std::memory_order_relaxed);
    counter.mStartTick.store(0, std::memory_order_relaxed);
}

void PerfMeasureGroup::Stop(int inCounter)
{
    if (inCounter < 0 || inCounter >= GetCounterCount())
        return;
    Counter& counter = mCounters[inCounter];
    const uint64_t start = counter.mStartTick.load(std::memory_order_relaxed);
    const int64_t accumulated = counter.mAccumulatedNs.load(std::memory_order_relaxed);
    if (start != 0)
    {
        const double ns = static_cast<double>(ReadTicks() - start) * mMicrosecondsPerTick * 1000.0;
        AddMeasure(inCounter, static_cast<int64_t>(ns) + accumulated);
    }
    else if (accumulated != 0)
        AddMeasure(inCounter, accumulated);
}

bool PerfMeasureGroup::WriteReport(std::ostream& outStream, int inBuffer, std::size_t inNameWidth,
                                   bool inColours) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    const auto relaxed = std::memory_order_relaxed;
    const EPerfUnit unit = GetDisplayUnit();
    const int64_t divisor = UnitDivisor(unit);
    const char* unitName = UnitName(unit);
    const char* reset = inColours ? "\x1b[0m" : "";
    bool printed = false;
    for (std::size_t c = 0; c < mNames.size(); ++c)
    {
        const CounterStats& s = mStats[inBuffer][c];
        const uint32_t count = s.mCount.load(relaxed);
        if (count == 0)
            continue;
        printed = true;
        std::ostringstream line;
        line << std::setfill(' ');
        if (s.mRatio.load(relaxed))
        {
            const double average = s.mSumRatio.load(relaxed) / count * 100.0;
            const double minimum = s.mMinRatio.load(relaxed) * 100.0;
            const double maximum = s.mMaxRatio.load(relaxed) * 100.0;
            const char* colour = inColours ? RatioColour(maximum) : "";
            line << std::fixed << std::setprecision(1) << colour << std::left
                 << std::setw(static_cast<int>(inNameWidth)) << mNames[c] << reset << std::right
                 << "| Avg: " << std::setw(4) << average << "%, Min: " << std::setw(4) << minimum
                 << "%, Max: " << colour << std::setw(4) << maximum << reset
                 << "%. >100%: " << s.mAbove.load(relaxed) << ", N: " << count << ".\n";
        }
        else
        {
            line << std::left << std::setw(static_cast<int>(inNameWidth)) << mNames[c]
                 << "| Avg: " << s.mSumNs.load(relaxed) / count / divisor << unitName
                 << ", Min: " << s.mMinNs.load(relaxed) / divisor << unitName
                 << ", Max: " << s.mMaxNs.load(relaxed) / divisor << unitName << ", N: " << count
                 << ".\n";
        }
        outStream << line.str();
    }
    if (mHistogramOn)
    {
        int32_t counts[kBuckets];
        for (int i = 0; i < kBuckets; ++i)
            counts[i] = mHistogramCounts[inBuffer][i].load(relaxed);
        const bool ratio = mStats[inBuffer][static_cast<std::size_t>(mHistogramCounter)].mRatio.load(relaxed);
        WritePerfHistogram(outStream, mNames[static_cast<std::size_t>(mHistogramCounter)], counts,
                           mHistogram, ratio, unit);
    }
    return printed;
}

// --- PerfLogger -------------------------------------------------------------------------------

PerfLogger::PerfLogger() : mStartThread(true)
{
    std::map<std::string, std::string> fileValues;
    const std::string path = FindConfigFile();
    if (!path.empty())
    {
        std::string text;
        if (Platform::ReadRegularFile(path, Platform::kMaxSettingsFileBytes, text) ==
            Platform::FileReadStatus::eRead)
        {
            std::istringstream in(text);
            fileValues = ReadPerfConfigFile(in);
        }
    }
    mSettings = ReadPerfSettingsFrom(fileValues, std::cout);
}

PerfLogger::PerfLogger(const PerfSettings& inSettings, bool inStartThread)
    : mSettings(inSettings), mStartThread(inStartThread)
{
}

PerfLogger::~PerfLogger()
{
    {
        std::lock_guard<std::mutex> lock(mStopMutex);
        mStop.store(true);
    }
    mStopSignal.notify_all();
    if (mThread.joinable())
    {
        if (mThread.get_id() == std::this_thread::get_id())
            mThread.detach();
        else
            mThread.join();
    }
    std::lock_guard<std::mutex> lock(mMutex);
    mGroups.clear();
}

std::string PerfLogger::FindConfigFile()
{
    std::string folder;
    if (Resources::GetInstance()->FindFile("log.conf", folder, false))
        return folder + "log.conf";
    // Beside the module, then two folders above it (a developer's build tree).
    const std::string moduleFolder = GetParentFolder(GetModulePath());
    if (moduleFolder.empty())
        return {};
    const std::string beside = moduleFolder + "/log.conf";
    if (FileOpens(beside))
        return beside;
    const std::string above = GetParentFolder(GetParentFolder(moduleFolder)) + "/log.conf";
    if (FileOpens(above))
        return above;
    return {};
}

std::unique_ptr<PerfMeasureGroup> PerfLogger::CreateGroup(const std::vector<std::string>& inNames)
{
    std::unique_ptr<PerfMeasureGroup> group(new PerfMeasureGroup(*this, inNames, mSettings.mEnabled));
    if (CSingleton<PerfLogger>::Exists() && CSingleton<PerfLogger>::GetInstance() == this)
        group->mLoggerRef.emplace();
    int histogramCounter = -1;
    if (!mSettings.mHistogramCounter.empty())
    {
        const auto found = std::find(inNames.begin(), inNames.end(), mSettings.mHistogramCounter);
        if (found != inNames.end())
            histogramCounter = static_cast<int>(found - inNames.begin());
    }
    std::lock_guard<std::mutex> lock(mMutex);
    mGroups.push_back(group.get());
    if (mGroups.size() == 1 && mSettings.mEnabled && mStartThread && !mThread.joinable())
        mThread = std::thread([this] { RunReports(); });
    if (histogramCounter >= 0)
        group->EnableHistogram(histogramCounter, mSettings.mHistogram);
    return group;
}

void PerfLogger::RemoveGroup(PerfMeasureGroup* inGroup)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mGroups.erase(std::remove(mGroups.begin(), mGroups.end(), inGroup), mGroups.end());
}

bool PerfLogger::ReportOnce(std::ostream& outStream)
{
    std::unique_lock<std::mutex> lock(mMutex);
    const int current = mCurrentBuffer.load(std::memory_order_relaxed);
    const int next = 1 - current;
    for (PerfMeasureGroup* group : mGroups)
        group->ResetBuffer(next);
    mCurrentBuffer.store(next, std::memory_order_release);
    lock.unlock();
    // Measurements already under way finish in the old buffer.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    lock.lock();

    std::size_t width = 0;
    for (const PerfMeasureGroup* group : mGroups)
        for (const std::string& name : group->mNames)
            width = std::max(width, name.size());
    std::ostringstream report;
    bool printed = false;
    for (const PerfMeasureGroup* group : mGroups)
        printed = group->WriteReport(report, current, width, mSettings.mColours) || printed;
    if (printed)
        report << "\n";
    outStream << report.str() << std::flush;
    return printed;
}

void PerfLogger::RunReports()
{
    Platform::SetCurrentThreadName("PerfLogger");
    while (!mStop.load())
    {
        ReportOnce(std::cout);
        std::unique_lock<std::mutex> lock(mStopMutex);
        mStopSignal.wait_for(lock, std::chrono::milliseconds(kReportPeriodMs),
                             [this] { return mStop.load(); });
    }
}
} // namespace Talvesk
