#pragma once
// Process-wide logger of each deliverable. Call sites use the TLOG* macros below, which do no
// formatting unless the category is enabled at the line's level.
//
// Why it is built this way:
// - Every thread logs, the audio thread included. IsEnabled never locks and never allocates:
//   categories live in a fixed table whose entries are published once (name first, then the
//   count, with release ordering) and whose levels are atomics. A new category is added under
//   a try-lock; when another thread holds the table, the line is judged at the default level
//   and the category is added by a later call.
// - WriteLine formats the line (it only runs once a developer switched logging on), then
//   queues it in a bounded lock-free ring. Whoever gets the output try-lock drains the ring to
//   the file or console, so no caller ever waits for the file. A full ring drops the line and
//   counts it; the count is written with the next line that gets through.
// - The process logger is never destroyed: Kill and module unload only close the file and
//   return it to the state of a fresh logger (logging off), so a line logged by a late thread
//   (engine disposal, MIDI output, performance reporting) is dropped, not a use after free.
// - We never take over the host's standard output: lines go to our own file stream, or are
//   written to the standard output when console output is on.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>

#include "basictools/singleton/CSingleton.h"

namespace Talvesk
{
enum ELogLevel : int
{
    eLogDebug = 0,
    eLogInfo = 1,
    eLogNotice = 2,
    eLogWarning = 3,
    eLogError = 4,
    eLogExcept = 5,
    eLogAssert = 6,
};

// "debug" .. "assert"; "unknown" outside 0..6.
const char* LogLevelName(int inLevel);
// Level number of a level name; an unknown name prints "Log level <name> not existing." on
// outMessages (the standard output by default) and gives eLogError.
int LogLevelFromName(const std::string& inName);
int LogLevelFromName(const std::string& inName, std::ostream& outMessages);

// The logger's configuration; a fresh one is filled from each "log.conf" read.
struct LogConfig
{
    std::map<std::string, int> mCategoryLevels;
    std::string mOutputFile;
    int32_t mRotateCount = 0;
    bool mExtendedFilename = true;
    bool mConsoleOutput = false;
    bool mColours = true;
    bool mOutputRedirected = false; // a log file is open
    bool mCsvFormat = false;
};

// Reads a "log.conf" text. Messages about the lines read go to outMessages.
LogConfig ReadLogConfig(std::istream& inStream, std::ostream& outMessages);

class CLog : public CSingleton<CLog>
{
public:
    // Receives every finished line (trailing newline included) in the writing thread, which may
    // be any thread; the implementation synchronises itself.
    class Output
    {
    public:
        virtual void ReceiveLine(const std::string& inLine) = 0;
        virtual ~Output() = default;
    };

    static constexpr std::size_t kCategoryCapacity = 256;
    // Longer names are compared on their first kCategoryNameLength characters.
    static constexpr std::size_t kCategoryNameLength = 47;
    static constexpr std::size_t kPendingCapacity = 1024;
    static constexpr uint8_t kCategoryWidth = 11;

    // The process uses Get(); a separate instance (tests) writes its console output and messages
    // to inConsole instead of the standard output.
    CLog();
    explicit CLog(std::ostream& inConsole);
    ~CLog() override;

    // The logger of this module (CSingleton<CLog>::GetInstance).
    static CLog& Get();

    // The logger's lock: callers of Init hold it for the whole call.
    std::mutex& GetMutex() { return mLock; }

    // Reads a configuration file and opens the log file. An empty path keeps the configuration;
    // a non-empty override replaces the output file name.
    void Init(const std::string& inConfPath, const std::string& inOutputOverride,
              bool inReportMissing);

    // Whether a line of that category and level is written. Lock-free and allocation-free; a
    // category that no configuration names is added at "warning".
    bool IsEnabled(std::string_view inCategory, int inLevel) const;

    // Formats and writes one line. Never waits for the file (see the top of this file).
    void WriteLine(std::string_view inCategory, int inLevel, const std::string& inMessage);

    // Sets one category's level at run time (takes the logger's lock).
    void SetCategoryLevel(const std::string& inCategory, int inLevel);

    // Listener attach (non-null) and detach (null).
    void SetOutput(Output* inOutput) { mOutput.store(inOutput, std::memory_order_release); }
    Output* GetOutput() const { return mOutput.load(std::memory_order_acquire); }

    // Snapshot of every known category and its level.
    std::map<std::string, int> GetCategoryLevels() const;
    LogConfig GetConfig() const;
    // Full name of the open log file, empty when none is open.
    std::string GetLogFileName() const;
    uint8_t GetCategoryWidth() const { return kCategoryWidth; }
    // Lines dropped because the pending ring was full, since the last report.
    uint64_t GetDroppedLineCount() const { return mDropped.load(std::memory_order_relaxed); }

    // Back to the state of a fresh logger: default configuration (logging off), file closed, no
    // listener, new creation time. What Kill does to the process logger. Takes the logger's
    // lock: never call it (or Kill) while holding GetMutex().
    void Reset();

    // Report of a failed condition check: logs at "error" in inCategory, never throws.
    // inFile is the source path or its base name.
    static void ConditionFailed(const char* inCondition, int inLine, const char* inFile,
                                std::string_view inCategory)
    {
        ConditionFailedWith(inCondition, inLine, inFile, inCategory, [](std::ostream&) {});
    }
    template <typename Parts>
    static void ConditionFailedWith(const char* inCondition, int inLine, const char* inFile,
                                    std::string_view inCategory, Parts&& inParts);

    // Report of a failed assertion in "internal": logs when "internal" is enabled at "error",
    // throws std::logic_error(condition) when enabled at "except", else returns whether it is
    // enabled at "assert".
    static bool AssertFailed(const char* inCondition, int inLine, const char* inFile)
    {
        return AssertFailedWith(inCondition, inLine, inFile, [](std::ostream&) {});
    }
    template <typename Parts>
    static bool AssertFailedWith(const char* inCondition, int inLine, const char* inFile,
                                 Parts&& inParts);

    // Checks used by the TCHECK macros: returns inOk; reports only when it is false.
    static bool Check(bool inOk, const char* inCondition, int inLine, const char* inPath,
                      std::string_view inCategory)
    {
        if (!inOk)
            ConditionFailed(inCondition, inLine, inPath, inCategory);
        return inOk;
    }
    template <typename Parts>
    static bool Check(bool inOk, const char* inCondition, int inLine, const char* inPath,
                      std::string_view inCategory, Parts&& inParts)
    {
        if (!inOk)
            ConditionFailedWith(inCondition, inLine, inPath, inCategory, inParts);
        return inOk;
    }

private:
    struct CategoryEntry
    {
        char mName[kCategoryNameLength + 1] = {};
        std::atomic<int> mLevel{eLogWarning};
    };
    struct PendingLine
    {
        std::string mText;
        int mLevel = eLogDebug;
    };
    struct PendingCell
    {
        std::atomic<std::size_t> mSequence{0};
        PendingLine mLine;
    };

    static std::string CheckHeader(const char* inArrow, const char* inInFile,
                                   const char* inCondition, int inLine, const char* inFile);
    // Throws or answers, once the assertion's line is written.
    static bool EscalateAssert(const char* inCondition);

    const CategoryEntry* FindCategory(std::string_view inCategory) const;
    // Adds a category (inBlocking false: only when the table lock is free). Null when full or
    // when the lock was busy.
    CategoryEntry* AddCategory(std::string_view inCategory, int inLevel, bool inBlocking) const;
    void ApplyCategoryLevels(const std::map<std::string, int>& inLevels);

    bool PushPending(std::string inText, int inLevel);
    bool PopPending(PendingLine& outLine);
    bool HasPending() const;
    void DrainPending();
    // Writes one line to the file or console; mOutputMutex held.
    void WriteOut(const PendingLine& inLine);
    // Configuration messages: into the log file when one is open, else to the console stream.
    void PrintMessage(const std::string& inText);
    void OpenOutputFile(const std::string& inName, bool inExtended, int32_t inRotate);
    void CloseOutputFile();
    void RefreshActive();

    std::ostream& mConsole;
    std::atomic<Output*> mOutput{nullptr};
    LogConfig mConfig;          // guarded by mOutputMutex
    std::ofstream mFile;        // guarded by mOutputMutex
    std::string mFileName;      // guarded by mOutputMutex
    std::atomic<int64_t> mCreationTime{0};
    std::atomic<bool> mActive{false};
    std::atomic<bool> mCsv{false};
    std::mutex mLock;

    mutable std::array<CategoryEntry, kCategoryCapacity> mCategories;
    mutable std::atomic<std::size_t> mCategoryCount{0};
    mutable std::mutex mCategoryMutex;

    std::array<PendingCell, kPendingCapacity> mPending;
    std::atomic<std::size_t> mPendingHead{0}; // next cell to fill
    std::atomic<std::size_t> mPendingTail{0}; // next cell to drain (drainer only)
    std::atomic<uint64_t> mDropped{0};
    std::atomic<uint64_t> mDrainSync{0};
    mutable std::mutex mOutputMutex;
};

// The process logger is never deleted; see the top of this file.
template <>
CLog* CSingleton<CLog>::GetInstance();
template <>
void CSingleton<CLog>::Kill();
template <>
bool CSingleton<CLog>::Exists();
template <>
void CSingleton<CLog>::RegisterForUnload();

namespace LogDetail
{
// Text after the last "/" or "\".
constexpr const char* SourceBaseName(const char* inPath)
{
    const char* result = inPath;
    for (const char* p = inPath; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\')
            result = p + 1;
    return result;
}
// Text after the last ":" of a (possibly qualified) function name.
constexpr const char* FunctionBaseName(const char* inName)
{
    const char* result = inName;
    for (const char* p = inName; *p != '\0'; ++p)
        if (*p == ':')
            result = p + 1;
    return result;
}
} // namespace LogDetail

// "In : " / "Out : " lines of a traced function. The category must outlive the scope (in
// practice a literal).
class CLogFunctionTrace
{
public:
    CLogFunctionTrace(std::string_view inCategory, int inLevel, const char* inPath, int inLine,
                      const char* inFunction)
        : mCategory(inCategory), mLevel(inLevel), mPath(inPath), mFunction(inFunction),
          mLine(inLine)
    {
        Write("In : ");
    }
    ~CLogFunctionTrace()
    {
        try
        {
            Write("Out : ");
        }
        catch (...)
        {
        }
    }
    CLogFunctionTrace(const CLogFunctionTrace&) = delete;
    CLogFunctionTrace& operator=(const CLogFunctionTrace&) = delete;

private:
    void Write(const char* inPrefix) const
    {
        CLog& log = CLog::Get();
        if (!log.IsEnabled(mCategory, mLevel))
            return;
        std::ostringstream stream;
        stream << inPrefix << LogDetail::SourceBaseName(mPath) << ":" << mLine << " ["
               << LogDetail::FunctionBaseName(mFunction) << "] ";
        log.WriteLine(mCategory, mLevel, stream.str());
    }

    std::string_view mCategory;
    int mLevel;
    const char* mPath;
    const char* mFunction;
    int mLine;
};

template <typename Parts>
void CLog::ConditionFailedWith(const char* inCondition, int inLine, const char* inFile,
                               std::string_view inCategory, Parts&& inParts)
{
    CLog& log = Get();
    if (!log.IsEnabled(inCategory, eLogError))
        return;
    std::ostringstream stream;
    stream << CheckHeader("Condition failed  => ", "in file : ", inCondition, inLine, inFile);
    inParts(stream);
    log.WriteLine(inCategory, eLogError, stream.str());
}

template <typename Parts>
bool CLog::AssertFailedWith(const char* inCondition, int inLine, const char* inFile,
                            Parts&& inParts)
{
    CLog& log = Get();
    if (log.IsEnabled("internal", eLogError))
    {
        std::ostringstream stream;
        stream << CheckHeader("assert fail  => ", "at file : ", inCondition, inLine, inFile);
        inParts(stream);
        log.WriteLine("internal", eLogError, stream.str());
    }
    return EscalateAssert(inCondition);
}
} // namespace Talvesk

#define TLOG_CONCAT_INNER_(a, b) a##b
#define TLOG_CONCAT_(a, b) TLOG_CONCAT_INNER_(a, b)

// Base name of the current source file.
#define TLOG_FILE_NAME (::Talvesk::LogDetail::SourceBaseName(__FILE__))

// A line at the given level; the parts are a << chain.
#define TLOG(category, level, ...)                                                                 \
    do                                                                                             \
    {                                                                                              \
        if (::Talvesk::CLog::Get().IsEnabled((category), (level)))                                 \
        {                                                                                          \
            std::ostringstream tlogStream_;                                                        \
            tlogStream_ << __VA_ARGS__;                                                            \
            ::Talvesk::CLog::Get().WriteLine((category), (level), tlogStream_.str());              \
        }                                                                                          \
    } while (0)

// A line "file:line [function] " followed by the parts, at the given level.
#define TLOG_AT(category, level, ...)                                                              \
    TLOG((category), (level),                                                                      \
         TLOG_FILE_NAME << ":" << __LINE__ << " ["                                                 \
                        << ::Talvesk::LogDetail::FunctionBaseName(__func__) << "] "                \
                        << __VA_ARGS__)

// A "debug" line "file:line [function] " followed by the parts, if any.
#define TLOG_TRACE(category, ...)                                                                  \
    do                                                                                             \
    {                                                                                              \
        if (::Talvesk::CLog::Get().IsEnabled((category), ::Talvesk::eLogDebug))                    \
        {                                                                                          \
            std::ostringstream tlogStream_;                                                        \
            tlogStream_ << TLOG_FILE_NAME << ":" << __LINE__ << " ["                               \
                        << ::Talvesk::LogDetail::FunctionBaseName(__func__) << "] "                \
                        __VA_OPT__(<< __VA_ARGS__);                                                \
            ::Talvesk::CLog::Get().WriteLine((category), ::Talvesk::eLogDebug,                     \
                                             tlogStream_.str());                                   \
        }                                                                                          \
    } while (0)

// "In : ..." now and "Out : ..." when the enclosing scope ends.
#define TLOG_FUNCTION(category, level)                                                             \
    ::Talvesk::CLogFunctionTrace TLOG_CONCAT_(tlogFunctionTrace_, __LINE__)(                       \
        (category), (level), __FILE__, __LINE__, __func__)

// Inside a << chain: a newline, "[LOG] ## ", the name, " = ", the value.
#define TLOG_VALUE(value) "\n[LOG] ## " << #value << " = " << (value)

// Condition check: logs "Condition failed  => ..." at "error" when false and continues.
// Evaluates to the condition's truth value.
#define TCHECK(condition, category)                                                                \
    ::Talvesk::CLog::Check(static_cast<bool>(condition), #condition, __LINE__, __FILE__,           \
                           (category))
#define TCHECK_MSG(condition, category, ...)                                                       \
    ::Talvesk::CLog::Check(static_cast<bool>(condition), #condition, __LINE__, __FILE__,           \
                           (category), [&](std::ostream& tlogOut_) { tlogOut_ << __VA_ARGS__; })

// Assertion in "internal": logs and, depending on the level of "internal", throws
// std::logic_error carrying the condition text.
#define TASSERT(condition)                                                                         \
    do                                                                                             \
    {                                                                                              \
        if (!static_cast<bool>(condition))                                                         \
            ::Talvesk::CLog::AssertFailed(#condition, __LINE__, __FILE__);                         \
    } while (0)
#define TASSERT_MSG(condition, ...)                                                                \
    do                                                                                             \
    {                                                                                              \
        if (!static_cast<bool>(condition))                                                         \
            ::Talvesk::CLog::AssertFailedWith(#condition, __LINE__, __FILE__,                      \
                                              [&](std::ostream& tlogOut_) {                        \
                                                  tlogOut_ << __VA_ARGS__;                         \
                                              });                                                  \
    } while (0)
