#pragma once
// The process log inside the editor ("logger_output"): the view becomes the logger's output and
// shows every line in a read-and-scroll code editor, coloured by the level the line names.
//
// Lines arrive on whatever thread logs, the audio and loader threads included, and some of
// those threads are the ones the message thread waits for. So Write never waits: it puts the
// line in a bounded queue (a full queue drops the line and counts it), and the message thread
// moves the queued lines into the document on a timer. The document keeps the latest lines
// only. The view detaches itself first thing when it is destroyed; the logger returns from the
// detach only once no thread is inside Write any more.
#include <juce_gui_extra/juce_gui_extra.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
class LoggerOutputView : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::LoggerOutputAttachment,
                         private juce::Timer
{
public:
    // One token per line, typed by the highest level name the line contains; a line without
    // one keeps the type of the line before it.
    class CodeTok : public juce::CodeTokeniser
    {
    public:
        ~CodeTok() override = default;
        int readNextToken(juce::CodeDocument::Iterator& ioSource) override;
        juce::CodeEditorComponent::ColourScheme getDefaultColourScheme() override;

        int GetLastLevel() const { return mLastLevel; }

    private:
        int mLastLevel = 0;
    };

    static constexpr std::size_t kQueueCapacity = 2048;
    // Older lines leave the document once it holds more.
    static constexpr int kMaxDocumentLines = 5000;
    static constexpr int kDrainPeriodMs = 50;

    explicit LoggerOutputView(const std::string& inName);
    ~LoggerOutputView() override;
    LoggerOutputView(const LoggerOutputView&) = delete;
    LoggerOutputView& operator=(const LoggerOutputView&) = delete;

    // "logger_output"; the factory makes it the logger's output.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    // Any thread: queues the line, or counts it dropped when the queue is full. Never waits.
    void Write(const std::string& inLine);
    void ReceiveLine(const std::string& inLine) override { Write(inLine); }

    // Message thread: inserts the queued lines at the caret, then a note of the lines dropped
    // since the last drain, and trims the document to its newest kMaxDocumentLines lines.
    void DrainQueuedLines();

    void LayoutChildren() override;

    juce::CodeDocument& GetDocument() { return mDocument; }
    juce::CodeEditorComponent& GetEditor() { return mEditor; }
    CodeTok& GetTokeniser() { return mTokeniser; }
    // Lines dropped and not yet noted in the document.
    uint64_t GetDroppedLineCount() const { return mDropped.load(std::memory_order_relaxed); }

private:
    // Bounded multi-producer ring; only the message thread pops.
    class LineQueue
    {
    public:
        LineQueue();
        bool Push(const std::string& inLine);
        bool Pop(std::string& outLine);

    private:
        struct Cell
        {
            std::atomic<std::size_t> mSequence{0};
            std::string mText;
        };
        std::array<Cell, kQueueCapacity> mCells;
        std::atomic<std::size_t> mHead{0};
        std::size_t mTail = 0;
    };

    void timerCallback() override;
    void Insert(const juce::String& inText);

    LineQueue mQueue;
    std::atomic<uint64_t> mDropped{0};
    CodeTok mTokeniser;
    juce::CodeDocument mDocument;
    juce::CodeEditorComponent mEditor;
};

bool RegisterLoggerOutputWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
