/*
 * Carries log lines from the threads that log to a text editor on the message thread. Write pushes
 * into a ring of sequence-numbered cells or raises mDropped; a repeating timer calls
 * DrainQueuedLines, which empties the ring and inserts the joined text in one go. The tokeniser
 * colours each line by the words in it. The destructor detaches from the logger before it empties
 * the ring, so no push can follow.
 */
#include "jucetalvesklib/src/widgets/LoggerOutputView.h"

#include <utility>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
struct LevelType
{
    const char* mName;
    juce::uint32 mColour;
};
// In level order: the token type is the index.
constexpr LevelType kLevelTypes[] = {
    {"debug", 0xff0000ffu},   {"info", 0xff000000u},  {"notice", 0xff000000u},
    {"warning", 0xffffa500u}, {"error", 0xffff0000u}, {"except", 0xff800080u},
    {"assert", 0xffff0000u},
};
} // namespace

// Also consumes the line break; left unread, it would keep the next call from advancing. The
// search goes on after a hit: a line with both "info" and "error" matches 1, then 4, and gets 4.
// Matching is case-sensitive.
int LoggerOutputView::CodeTok::readNextToken(juce::CodeDocument::Iterator& ioSource)
{
    juce::String line;
    while (!ioSource.isEOF() && ioSource.peekNextChar() != '\n')
        line += juce::String::charToString(ioSource.nextChar());
    for (int type = 0; type < static_cast<int>(std::size(kLevelTypes)); ++type)
        if (line.contains(kLevelTypes[type].mName))
            mLastLevel = type;
    if (!ioSource.isEOF())
        ioSource.skip();
    return mLastLevel;
}

juce::CodeEditorComponent::ColourScheme LoggerOutputView::CodeTok::getDefaultColourScheme()
{
    juce::CodeEditorComponent::ColourScheme scheme;
    for (const LevelType& type : kLevelTypes)
        scheme.set(type.mName, juce::Colour(type.mColour));
    return scheme;
}

LoggerOutputView::LineQueue::LineQueue()
{
    // A cell's sequence tells whose turn it is. Cell 5 starts at 5, free for position 5; a push
    // makes it 6, ready to pop; the pop makes it 2053, free for position 2053 on the next lap.
    for (std::size_t i = 0; i < kQueueCapacity; ++i)
        mCells[i].mSequence.store(i, std::memory_order_relaxed);
}

bool LoggerOutputView::LineQueue::Push(const std::string& inLine)
{
    std::size_t pos = mHead.load(std::memory_order_relaxed);
    // A sequence below pos means the cell has not been freed since the last lap, so the ring is
    // full. One above pos means another thread took the position first.
    for (;;)
    {
        Cell& cell = mCells[pos % kQueueCapacity];
        const std::size_t sequence = cell.mSequence.load(std::memory_order_acquire);
        if (sequence == pos)
        {
            // Winning the exchange reserves the cell for this thread; a failed one reloads pos.
            // The release store follows the text, so Pop cannot see a half-written line.
            if (mHead.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed))
            {
                cell.mText = inLine;
                cell.mSequence.store(pos + 1, std::memory_order_release);
                return true;
            }
        }
        else if (sequence < pos)
            return false;
        else
            pos = mHead.load(std::memory_order_relaxed);
    }
}

bool LoggerOutputView::LineQueue::Pop(std::string& outLine)
{
    Cell& cell = mCells[mTail % kQueueCapacity];
    // Also false when a producer has reserved this cell but not finished it, even if later cells
    // are ready.
    if (cell.mSequence.load(std::memory_order_acquire) != mTail + 1)
        return false;
    outLine = std::move(cell.mText);
    cell.mText.clear();
    cell.mSequence.store(mTail + kQueueCapacity, std::memory_order_release);
    ++mTail;
    return true;
}

LoggerOutputView::LoggerOutputView(const std::string& inName)
    : DeclarativeUI::SmartComponent(inName), mEditor(mDocument, &mTokeniser)
{
    mEditor.setReadOnly(true);
    mEditor.setColourScheme(mTokeniser.getDefaultColourScheme());
    addAndMakeVisible(mEditor);
    startTimer(kDrainPeriodMs);
}

LoggerOutputView::~LoggerOutputView()
{
    stopTimer();
    // Before the document goes: once this returns no thread is inside Write.
    DetachFromLogger();
    // Lines still queued at this point were not shown either, so they are added to the drops.
    uint64_t lost = mDropped.exchange(0, std::memory_order_relaxed);
    std::string line;
    while (mQueue.Pop(line))
        ++lost;
    if (lost > 0)
        TLOG("gui", eLogNotice, "[LoggerOutputView] " << lost << " log lines were not shown");
}

std::unique_ptr<DeclarativeUI::SmartComponent> LoggerOutputView::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    return std::make_unique<LoggerOutputView>(ioRequest.mTitle);
}

void LoggerOutputView::Write(const std::string& inLine)
{
    if (!mQueue.Push(inLine))
        mDropped.fetch_add(1, std::memory_order_relaxed);
}

void LoggerOutputView::Insert(const juce::String& inText)
{
    mDocument.insertText(mEditor.getCaretPos(), inText);
}

void LoggerOutputView::DrainQueuedLines()
{
    std::string line;
    juce::String text;
    bool any = false;
    while (mQueue.Pop(line))
    {
        text += juce::String::fromUTF8(line.data(), static_cast<int>(line.size()));
        any = true;
    }
    // Read and reset in one step, so a drop counted meanwhile lands in this note or the next.
    const uint64_t dropped = mDropped.exchange(0, std::memory_order_relaxed);
    if (dropped > 0)
    {
        text += "[LOG] " + juce::String(static_cast<juce::int64>(dropped)) + " log lines dropped\n";
        any = true;
    }
    if (!any)
        return;
    Insert(text);
    const int excess = mDocument.getNumLines() - kMaxDocumentLines;
    if (excess > 0)
        mDocument.deleteSection(juce::CodeDocument::Position(mDocument, 0, 0),
                                juce::CodeDocument::Position(mDocument, excess, 0));
    // The document's undo history would otherwise keep every line ever shown.
    mDocument.clearUndoHistory();
    mEditor.scrollToKeepCaretOnScreen();
}

void LoggerOutputView::timerCallback()
{
    DrainQueuedLines();
}

void LoggerOutputView::LayoutChildren()
{
    mEditor.setBounds(0, 0, getWidth(), getHeight());
}

bool RegisterLoggerOutputWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"logger_output", {}, 0, &LoggerOutputView::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
