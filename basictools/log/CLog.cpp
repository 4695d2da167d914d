#include "basictools/log/CLog.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <new>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "basictools/log/LogFormat.h"
#include "basictools/log/LogOutputChange.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/platform/Platform.h"

namespace Talvesk
{
namespace
{
constexpr const char* kLevelNames[] = {"debug", "info", "notice", "warning",
                                       "error", "except", "assert"};
constexpr std::size_t kMaxConfigLine = 255;

bool StartsWith(std::string_view inText, std::string_view inPrefix)
{
    return inText.substr(0, inPrefix.size()) == inPrefix;
}

// Leading decimal digits with an optional sign; no number gives 0. Saturates to 32 bits.
int32_t LeadingInt(const std::string& inValue)
{
    errno = 0;
    const long long value = std::strtoll(inValue.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// A decimal integer; not a number or out of range gives 0.
int32_t StrictInt(const std::string& inValue)
{
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(inValue.c_str(), &end, 10);
    if (end == inValue.c_str() || errno == ERANGE || value > INT32_MAX || value < INT32_MIN)
        return 0;
    return static_cast<int32_t>(value);
}

std::vector<std::string> SplitFields(const std::string& inLine)
{
    std::vector<std::string> fields;
    std::size_t pos = 0;
    while (pos < inLine.size())
    {
        const std::size_t start = inLine.find_first_not_of(" \t", pos);
        if (start == std::string::npos)
            break;
        const std::size_t end = inLine.find_first_of(" \t", start);
        fields.push_back(inLine.substr(start, end == std::string::npos ? end : end - start));
        pos = end == std::string::npos ? inLine.size() : end;
    }
    return fields;
}

// Converts the logger's creation time to local time for extended file names.
std::tm LocalTimeOf(int64_t inWallClock100ns)
{
    const std::time_t seconds = static_cast<std::time_t>(inWallClock100ns / 10000000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

bool NameMatches(const char* inEntry, std::string_view inName)
{
    const std::size_t compared = std::min(inName.size(), CLog::kCategoryNameLength);
    if (std::strncmp(inEntry, inName.data(), compared) != 0)
        return false;
    // Equal on the compared prefix; a shorter name must end where the entry ends.
    return compared == CLog::kCategoryNameLength || inEntry[compared] == '\0';
}
} // namespace

const char* LogLevelName(int inLevel)
{
    if (inLevel < eLogDebug || inLevel > eLogAssert)
        return "unknown";
    return kLevelNames[inLevel];
}

int LogLevelFromName(const std::string& inName, std::ostream& outMessages)
{
    for (int level = eLogDebug; level <= eLogAssert; ++level)
        if (inName == kLevelNames[level])
            return level;
    outMessages << "Log level " << inName << " not existing." << std::endl;
    return eLogError;
}

int LogLevelFromName(const std::string& inName) { return LogLevelFromName(inName, std::cout); }

LogConfig ReadLogConfig(std::istream& inStream, std::ostream& outMessages)
{
    LogConfig config;
    bool debugAll = false;
    std::string raw;
    while (std::getline(inStream, raw))
    {
        // Longer lines are cut; the rest of such a line is ignored.
        if (raw.size() > kMaxConfigLine)
            raw.resize(kMaxConfigLine);
        std::string line;
        line.reserve(raw.size());
        for (char c : raw)
            if (c != '\r' && c != '\n')
                line.push_back(c);
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        if (StartsWith(line, "//") || StartsWith(line, "#"))
            continue;

        const std::vector<std::string> fields = SplitFields(line);
        if (fields.size() != 2)
        {
            // A single word is ignored silently; more than two words draw the warning.
            if (fields.size() > 2 && !StartsWith(fields.front(), "PERF_"))
                outMessages << "## WARNING : this line is ignored as not well-formed " << line
                            << std::endl;
            continue;
        }
        const std::string& key = fields[0];
        const std::string& value = fields[1];
        if (StartsWith(key, "PERF_"))
            continue;

        bool setting = true;
        if (key == "OutputFile")
            config.mOutputFile = value;
        else if (key == "ExtendedFilename")
        {
            if (config.mRotateCount != 0)
                continue;
            config.mExtendedFilename = LeadingInt(value) > 0;
        }
        else if (key == "LogRotate")
        {
            config.mRotateCount = LeadingInt(value);
            if (config.mRotateCount > 0)
                config.mExtendedFilename = false;
        }
        else if (key == "LogInRelease")
            config.mConsoleOutput = LeadingInt(value) > 0;
        else if (key == "LogOutputColors")
            config.mColours = LeadingInt(value) > 0;
        else if (key == "DebugAllFlag")
            debugAll = StrictInt(value) > 0;
        else if (key == "CsvFormat")
            config.mCsvFormat = LeadingInt(value) > 0;
        else
            setting = false;

        if (setting)
        {
            outMessages << "## " << key << " : " << value << std::endl;
            continue;
        }
        const int level = debugAll ? eLogDebug : LogLevelFromName(value, outMessages);
        config.mCategoryLevels.emplace(key, level); // the first line for a category wins
    }
    return config;
}

// --- CLog ---------------------------------------------------------------------------------

CLog::CLog() : CLog(std::cout) {}

CLog::CLog(std::ostream& inConsole) : mConsole(inConsole)
{
    for (std::size_t i = 0; i < kPendingCapacity; ++i)
        mPending[i].mSequence.store(i, std::memory_order_relaxed);
    mConsole.clear();
    mCreationTime.store(Platform::WallClock100ns(), std::memory_order_relaxed);
}

CLog::~CLog()
{
    std::lock_guard<std::mutex> lock(mOutputMutex);
    CloseOutputFile();
}

CLog& CLog::Get() { return *CSingleton<CLog>::GetInstance(); }

// The process logger lives in static storage and is never destroyed, so a log call from any
// thread at any time finds a valid object. At module teardown it is only reset (file closed,
// logging off).
namespace
{
alignas(CLog) unsigned char gProcessLogStorage[sizeof(CLog)];
std::atomic<bool> gProcessLogCreated{false};

struct ProcessLogCloser
{
    ~ProcessLogCloser()
    {
        if (gProcessLogCreated.load(std::memory_order_acquire))
            reinterpret_cast<CLog*>(gProcessLogStorage)->Reset();
    }
};

// Registered at load by the module that fixes its unload order, else on the logger's creation.
void RegisterProcessLogCloser()
{
    static ProcessLogCloser sCloser;
}

CLog* CreateProcessLog()
{
    CLog* log = new (gProcessLogStorage) CLog();
    RegisterProcessLogCloser();
    gProcessLogCreated.store(true, std::memory_order_release);
    return log;
}
} // namespace

template <>
CLog* CSingleton<CLog>::GetInstance()
{
    static CLog* const sLog = CreateProcessLog();
    return sLog;
}

template <>
void CSingleton<CLog>::Kill()
{
    if (gProcessLogCreated.load(std::memory_order_acquire))
        CSingleton<CLog>::GetInstance()->Reset();
}

template <>
bool CSingleton<CLog>::Exists()
{
    return gProcessLogCreated.load(std::memory_order_acquire);
}

template <>
void CSingleton<CLog>::RegisterForUnload()
{
    RegisterProcessLogCloser();
}

void CLog::Init(const std::string& inConfPath, const std::string& inOutputOverride,
                bool inReportMissing)
{
    bool read = false;
    if (inConfPath.empty())
        PrintMessage("#### Log conf file empty.\n");
    else
    {
        std::string text;
        const Platform::FileReadStatus status =
            Platform::ReadRegularFile(inConfPath, Platform::kMaxSettingsFileBytes, text);
        if (status == Platform::FileReadStatus::eRead)
        {
            std::istringstream in(text);
            std::ostringstream messages;
            LogConfig config = ReadLogConfig(in, messages);
            PrintMessage(messages.str());
            ApplyCategoryLevels(config.mCategoryLevels);
            std::lock_guard<std::mutex> lock(mOutputMutex);
            CloseOutputFile();
            mConfig = std::move(config);
            mConfig.mOutputRedirected = false;
            mCsv.store(mConfig.mCsvFormat, std::memory_order_relaxed);
            RefreshActive();
            read = true;
        }
        else if (status != Platform::FileReadStatus::eMissing)
            PrintMessage("Conf file " + inConfPath +
                         " not read: " + Platform::FileReadStatusText(status) + ".\n");
        else if (inReportMissing)
            PrintMessage("Conf file " + inConfPath + " not found.\n");
    }

    // Without a configuration read or an override, the open log file (if any) stays as it is:
    // reopening it would truncate what it already holds.
    if (!read && inOutputOverride.empty())
        return;
    std::lock_guard<std::mutex> lock(mOutputMutex);
    if (!inOutputOverride.empty())
        mConfig.mOutputFile = inOutputOverride;
    OpenOutputFile(mConfig.mOutputFile, mConfig.mExtendedFilename, mConfig.mRotateCount);
    RefreshActive();
}

void CLog::OpenOutputFile(const std::string& inName, bool inExtended, int32_t inRotate)
{
    CloseOutputFile();
    if (inName.empty())
        return;
    std::string name = inName;
    if (name.find_first_of("/\\") == std::string::npos)
        name = Platform::GetKnownFolder(Platform::EKnownFolder::Desktop) + "/" + name;
    if (inRotate > 0)
    {
        const int32_t index =
            LogFormat::NextRotationIndex(LogFormat::InsertAtExtension(name, "_N"), inRotate);
        name = LogFormat::InsertAtExtension(name, "_" + std::to_string(index));
    }
    else if (inExtended)
        name += "_" + LogFormat::DateSuffix(LocalTimeOf(mCreationTime.load()));

    // A FIFO there would block the open until a reader comes, a device would swallow the log.
    if (Platform::ExistsByStatus(name) && !Platform::IsRegularFileByStatus(name))
    {
        mConsole << "#### Log file " << name << " is not a regular file: not written" << std::endl;
        return;
    }
    mFile.open(name, std::ios::out | std::ios::trunc);
    if (!mFile.is_open())
    {
        mFile.clear();
        return;
    }
    mFileName = name;
    mConfig.mOutputRedirected = true;
    mConsole << "#### Redirect stdout to file " << name << std::endl;
    mFile << "#### Stdout redirected to file " << name << std::endl;
}

void CLog::CloseOutputFile()
{
    if (mFile.is_open())
        mFile.close();
    mFile.clear();
    // Its buffer goes too (a module's unload leaves the process log's members as they are).
    std::string().swap(mFileName);
    mConfig.mOutputRedirected = false;
}

void CLog::RefreshActive()
{
    mActive.store(mConfig.mConsoleOutput || mConfig.mOutputRedirected, std::memory_order_release);
}

void CLog::PrintMessage(const std::string& inText)
{
    if (inText.empty())
        return;
    std::lock_guard<std::mutex> lock(mOutputMutex);
    if (mFile.is_open())
        mFile << inText << std::flush;
    else
        mConsole << inText << std::flush;
}

// --- categories -----------------------------------------------------------------------------

const CLog::CategoryEntry* CLog::FindCategory(std::string_view inCategory) const
{
    const std::size_t count = mCategoryCount.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < count; ++i)
        if (NameMatches(mCategories[i].mName, inCategory))
            return &mCategories[i];
    return nullptr;
}

CLog::CategoryEntry* CLog::AddCategory(std::string_view inCategory, int inLevel,
                                       bool inBlocking) const
{
    std::unique_lock<std::mutex> lock(mCategoryMutex, std::defer_lock);
    if (inBlocking)
        lock.lock();
    else if (!lock.try_lock())
        return nullptr;
    // Another thread may have added it meanwhile.
    if (const CategoryEntry* found = FindCategory(inCategory))
        return const_cast<CategoryEntry*>(found);
    const std::size_t count = mCategoryCount.load(std::memory_order_relaxed);
    if (count >= kCategoryCapacity)
        return nullptr;
    CategoryEntry& entry = mCategories[count];
    const std::size_t length = std::min(inCategory.size(), kCategoryNameLength);
    std::memcpy(entry.mName, inCategory.data(), length);
    entry.mName[length] = '\0';
    entry.mLevel.store(inLevel, std::memory_order_relaxed);
    mCategoryCount.store(count + 1, std::memory_order_release);
    return &entry;
}

void CLog::ApplyCategoryLevels(const std::map<std::string, int>& inLevels)
{
    // Entries are never removed (readers hold no lock); a category that the new configuration
    // does not name goes back to the default level, as if it had never been seen.
    {
        std::lock_guard<std::mutex> lock(mCategoryMutex);
        const std::size_t count = mCategoryCount.load(std::memory_order_relaxed);
        for (std::size_t i = 0; i < count; ++i)
            mCategories[i].mLevel.store(eLogWarning, std::memory_order_relaxed);
    }
    for (const auto& [name, level] : inLevels)
    {
        if (CategoryEntry* entry = AddCategory(name, level, true))
            entry->mLevel.store(level, std::memory_order_relaxed);
        else
            PrintMessage("[LOG] Too many categories, " + name + " keeps the default level\n");
    }
}

bool CLog::IsEnabled(std::string_view inCategory, int inLevel) const
{
    if (!mActive.load(std::memory_order_acquire))
        return false;
    if (const CategoryEntry* entry = FindCategory(inCategory))
        return entry->mLevel.load(std::memory_order_relaxed) <= inLevel;
    AddCategory(inCategory, eLogWarning, false);
    return inLevel >= eLogWarning;
}

void CLog::SetCategoryLevel(const std::string& inCategory, int inLevel)
{
    std::lock_guard<std::mutex> lock(mLock);
    PrintMessage("[LOG] Setting category " + inCategory + " to level " + LogLevelName(inLevel) +
                 "\n");
    if (CategoryEntry* entry = AddCategory(inCategory, inLevel, true))
        entry->mLevel.store(inLevel, std::memory_order_relaxed);
    else
        PrintMessage("[LOG] Too many categories, " + inCategory + " keeps the default level\n");
}

std::map<std::string, int> CLog::GetCategoryLevels() const
{
    std::map<std::string, int> result;
    const std::size_t count = mCategoryCount.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < count; ++i)
        result.emplace(mCategories[i].mName, mCategories[i].mLevel.load(std::memory_order_relaxed));
    return result;
}

LogConfig CLog::GetConfig() const
{
    std::lock_guard<std::mutex> lock(mOutputMutex);
    return mConfig;
}

std::string CLog::GetLogFileName() const
{
    std::lock_guard<std::mutex> lock(mOutputMutex);
    return mFileName;
}

// --- writing ----------------------------------------------------------------------------------

void CLog::WriteLine(std::string_view inCategory, int inLevel, const std::string& inMessage)
{
    const int64_t elapsedMs =
        (Platform::WallClock100ns() - mCreationTime.load(std::memory_order_relaxed)) / 10000;
    std::string line = LogFormat::FormatLine(mCsv.load(std::memory_order_relaxed), elapsedMs,
                                             Platform::GetCurrentThreadNumber(), inCategory,
                                             kCategoryWidth, inLevel, inMessage);
    // The output is read and called inside one counted call, so that a view detaching itself
    // waits for this line instead of being called after it went (LogOutputChange.h).
    const LogOutputChange::CountedCall call;
    Output* output = GetOutput();
    if (output != nullptr)
    {
        if (!PushPending(line, inLevel))
            mDropped.fetch_add(1, std::memory_order_relaxed);
        DrainPending();
        output->ReceiveLine(line);
    }
    else
    {
        if (!PushPending(std::move(line), inLevel))
            mDropped.fetch_add(1, std::memory_order_relaxed);
        DrainPending();
    }
}

// Bounded multi-producer ring (one sequence number per cell); only the holder of
// mOutputMutex pops.
bool CLog::PushPending(std::string inText, int inLevel)
{
    std::size_t pos = mPendingHead.load(std::memory_order_relaxed);
    for (;;)
    {
        PendingCell& cell = mPending[pos % kPendingCapacity];
        const std::size_t sequence = cell.mSequence.load(std::memory_order_acquire);
        if (sequence == pos)
        {
            if (mPendingHead.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed))
            {
                cell.mLine.mText = std::move(inText);
                cell.mLine.mLevel = inLevel;
                cell.mSequence.store(pos + 1, std::memory_order_release);
                return true;
            }
        }
        else if (sequence < pos)
            return false; // full
        else
            pos = mPendingHead.load(std::memory_order_relaxed);
    }
}

bool CLog::PopPending(PendingLine& outLine)
{
    const std::size_t pos = mPendingTail.load(std::memory_order_relaxed);
    PendingCell& cell = mPending[pos % kPendingCapacity];
    if (cell.mSequence.load(std::memory_order_acquire) != pos + 1)
        return false;
    // Through a temporary: a move assignment between two long strings swaps their buffers, and
    // the cell would keep the previous line's buffer, which a module's unload leaves behind.
    outLine.mText = std::string(std::move(cell.mLine.mText));
    outLine.mLevel = cell.mLine.mLevel;
    cell.mLine.mText.clear();
    cell.mSequence.store(pos + kPendingCapacity, std::memory_order_release);
    mPendingTail.store(pos + 1, std::memory_order_relaxed);
    return true;
}

bool CLog::HasPending() const
{
    const std::size_t pos = mPendingTail.load(std::memory_order_relaxed);
    return mPending[pos % kPendingCapacity].mSequence.load(std::memory_order_acquire) == pos + 1;
}

void CLog::DrainPending()
{
    // A producer pushes before it tries the lock, and the holder looks at the ring again after
    // it unlocks. Both sides pass through one read-modify-write of mDrainSync in between, so
    // either the holder sees the line or the producer sees the unlocked mutex.
    mDrainSync.fetch_add(1, std::memory_order_acq_rel);
    for (;;)
    {
        std::unique_lock<std::mutex> lock(mOutputMutex, std::try_to_lock);
        if (!lock.owns_lock())
            return;
        PendingLine line;
        while (PopPending(line))
            WriteOut(line);
        const uint64_t dropped = mDropped.exchange(0, std::memory_order_relaxed);
        if (dropped > 0)
            WriteOut({"[LOG] " + std::to_string(dropped) + " log lines dropped\n", eLogWarning});
        lock.unlock();
        mDrainSync.fetch_add(1, std::memory_order_acq_rel);
        if (!HasPending())
            return;
    }
}

void CLog::WriteOut(const PendingLine& inLine)
{
    if (mFile.is_open())
    {
        mFile << inLine.mText << std::flush;
        return;
    }
    if (!mConfig.mConsoleOutput)
        return;
    if (mConfig.mColours)
        mConsole << LogFormat::ColourPrefix(inLine.mLevel) << inLine.mText
                 << LogFormat::ColourReset();
    else
        mConsole << inLine.mText;
    mConsole << std::flush;
}

void CLog::Reset()
{
    std::lock_guard<std::mutex> lock(mLock);
    SetOutput(nullptr);
    mActive.store(false, std::memory_order_release);
    ApplyCategoryLevels({});
    std::lock_guard<std::mutex> output(mOutputMutex);
    // Lines accepted before the reset still reach their file.
    PendingLine line;
    while (PopPending(line))
        WriteOut(line);
    CloseOutputFile();
    // Swapped, not assigned: an assignment from a short string keeps the old heap buffer, which a
    // module's unload would then leave behind.
    LogConfig fresh;
    std::swap(mConfig, fresh);
    mCsv.store(false, std::memory_order_relaxed);
    mDropped.store(0, std::memory_order_relaxed);
    mCreationTime.store(Platform::WallClock100ns(), std::memory_order_relaxed);
}

// --- checks -----------------------------------------------------------------------------------

std::string CLog::CheckHeader(const char* inArrow, const char* inInFile, const char* inCondition,
                              int inLine, const char* inFile)
{
    std::string header(inArrow);
    header.append(inCondition != nullptr ? inCondition : "").append("\n").append(inInFile);
    header.append(LogDetail::SourceBaseName(inFile != nullptr ? inFile : ""));
    header.append(":").append(std::to_string(inLine)).append("\n");
    return header;
}

bool CLog::EscalateAssert(const char* inCondition)
{
    CLog& log = Get();
    if (log.IsEnabled("internal", eLogExcept))
        throw std::logic_error(inCondition != nullptr ? inCondition : "");
    return log.IsEnabled("internal", eLogAssert);
}
} // namespace Talvesk

namespace Talvesk::LogOutputChange
{
namespace
{
std::atomic<uint32_t> gEpoch{0};
std::atomic<uint32_t> gCalls[2] = {0, 0};
std::mutex gChangeMutex;

// gChangeMutex held.
void WaitForCalls()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    for (int flip = 0; flip < 2; ++flip)
    {
        const uint32_t left = gEpoch.fetch_add(1, std::memory_order_seq_cst) & 1u;
        while (gCalls[left].load(std::memory_order_acquire) != 0)
            std::this_thread::yield();
    }
}
} // namespace

CountedCall::CountedCall() : mCount(gCalls[gEpoch.load(std::memory_order_seq_cst) & 1u])
{
    mCount.fetch_add(1, std::memory_order_seq_cst);
    // Pairs with the fence of WaitForCalls: either the change sees this call counted, or this
    // call reads the output the change stored.
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

CountedCall::~CountedCall()
{
    mCount.fetch_sub(1, std::memory_order_release);
}

void Attach(CLog& ioLog, CLog::Output* inOutput)
{
    std::lock_guard<std::mutex> lock(gChangeMutex);
    ioLog.SetOutput(inOutput);
    WaitForCalls();
}

bool Release(CLog& ioLog, CLog::Output* inOutput)
{
    std::lock_guard<std::mutex> lock(gChangeMutex);
    const bool wasOutput = inOutput != nullptr && ioLog.GetOutput() == inOutput;
    if (wasOutput)
        ioLog.SetOutput(nullptr);
    WaitForCalls();
    return wasOutput;
}
} // namespace Talvesk::LogOutputChange
