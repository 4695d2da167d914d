// The log viewer: its colour table and line tokens, lines queued from any thread and shown on
// the message thread at the caret, the bounded queue and document, its attachment to the
// process logger, and logging threads (one of them waited for by the message thread) while the
// view is destroyed.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/widgets/LoggerOutputView.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace TS = ::Talvesk::Test;
using DeclarativeUI::UIBuilderRig;

std::vector<int> TokenTypes(const std::string& inText)
{
    juce::CodeDocument document;
    document.replaceAllContent(inText);
    LoggerOutputView::CodeTok tokeniser;
    juce::CodeDocument::Iterator source(document);
    std::vector<int> types;
    while (!source.isEOF())
        types.push_back(tokeniser.readNextToken(source));
    return types;
}

std::string Content(LoggerOutputView& ioView)
{
    return ioView.GetDocument().getAllContent().toStdString();
}

class LoggerOutputViewTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
};

TEST_F(LoggerOutputViewTest, ColourSchemeHasTheSevenLevelsInOrder)
{
    LoggerOutputView::CodeTok tokeniser;
    const juce::CodeEditorComponent::ColourScheme scheme = tokeniser.getDefaultColourScheme();
    struct Type
    {
        const char* mName;
        juce::uint32 mColour;
    };
    const Type expected[] = {{"debug", 0xff0000ff},   {"info", 0xff000000},  {"notice", 0xff000000},
                             {"warning", 0xffffa500}, {"error", 0xffff0000}, {"except", 0xff800080},
                             {"assert", 0xffff0000}};
    ASSERT_EQ(scheme.types.size(), 7);
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(scheme.types[i].name.toStdString(), expected[i].mName) << i;
        EXPECT_EQ(scheme.types[i].colour.getARGB(), expected[i].mColour) << i;
    }
}

TEST_F(LoggerOutputViewTest, EachLineTakesTheHighestLevelItNamesElseThePreviousOne)
{
    struct Case
    {
        const char* mText;
        std::vector<int> mTypes;
    };
    // A document ending with a line end has an empty last line, which keeps the type before it.
    const Case cases[] = {
        {"no level here\n", {0, 0}},
        {"| gui | info | a warning came\n", {3, 3}},
        {"| gui | error | except and assert\n", {6, 6}},
        {"| gui | error | bad\ncontinued\nmore\n", {4, 4, 4, 4}},
        {"| gui | notice | x\n| gui | debug | y\nplain\n", {2, 0, 0, 0}},
        // Names are matched with their case.
        {"| gui | ERROR | x\n", {0, 0}},
        {"| gui | warning | last line without end", {3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TokenTypes(c.mText), c.mTypes) << c.mText;
}

TEST_F(LoggerOutputViewTest, LinesAppearOnlyWhenDrainedAndAtTheCaret)
{
    LoggerOutputView view("Log");
    view.setBounds(0, 0, 300, 200);
    view.LayoutChildren();
    EXPECT_EQ(view.GetEditor().getBounds(), juce::Rectangle<int>(0, 0, 300, 200));
    view.Write("one\n");
    view.Write("two\n");
    EXPECT_EQ(Content(view), "");
    view.DrainQueuedLines();
    EXPECT_EQ(Content(view), "one\ntwo\n");
    view.GetEditor().moveCaretTo(juce::CodeDocument::Position(view.GetDocument(), 1, 0), false);
    view.Write("between\n");
    view.DrainQueuedLines();
    EXPECT_EQ(Content(view), "one\nbetween\ntwo\n");
}

TEST_F(LoggerOutputViewTest, AFullQueueDropsAndCountsAndTheDocumentKeepsTheNewestLines)
{
    LoggerOutputView view("Log");
    const size_t capacity = LoggerOutputView::kQueueCapacity;
    for (size_t i = 0; i < capacity + 5; ++i)
        view.Write("line " + std::to_string(i) + "\n");
    EXPECT_EQ(view.GetDroppedLineCount(), 5u);
    view.DrainQueuedLines();
    EXPECT_EQ(view.GetDroppedLineCount(), 0u);
    const std::string content = Content(view);
    EXPECT_NE(content.find("line " + std::to_string(capacity - 1) + "\n"), std::string::npos);
    EXPECT_EQ(content.find("line " + std::to_string(capacity) + "\n"), std::string::npos);
    EXPECT_NE(content.find("[LOG] 5 log lines dropped\n"), std::string::npos);

    // Well past the document's bound: only its newest lines stay, the newest last.
    for (int round = 0; round < 4; ++round)
    {
        for (size_t i = 0; i < capacity; ++i)
            view.Write("r" + std::to_string(round) + " " + std::to_string(i) + "\n");
        view.DrainQueuedLines();
    }
    juce::CodeDocument& document = view.GetDocument();
    EXPECT_LE(document.getNumLines(), LoggerOutputView::kMaxDocumentLines + 1);
    EXPECT_GE(document.getNumLines(), LoggerOutputView::kMaxDocumentLines);
    EXPECT_EQ(document.getLine(document.getNumLines() - 2).toStdString(),
              "r3 " + std::to_string(capacity - 1) + "\n");
    EXPECT_FALSE(document.getUndoManager().canUndo());
}

TEST_F(LoggerOutputViewTest, TheBuiltViewIsTheLoggersOutputUntilReplacedOrDestroyed)
{
    RegisterWidgets();
    CLog::Output* before = CLog::Get().GetOutput();
    {
        UIBuilderRig first;
        ASSERT_TRUE(first.BuildText(DeclarativeUI::Description(
            DeclarativeUI::Components(DeclarativeUI::Box("Log", "", "logger_output")))))
            << first.mBuilder->GetLastError();
        auto* firstView = dynamic_cast<LoggerOutputView*>(first.Find("Log"));
        ASSERT_NE(firstView, nullptr);
        EXPECT_EQ(CLog::Get().GetOutput(), firstView);
        {
            UIBuilderRig second;
            ASSERT_TRUE(second.BuildText(DeclarativeUI::Description(
                DeclarativeUI::Components(DeclarativeUI::Box("Log2", "", "logger_output")))))
                << second.mBuilder->GetLastError();
            auto* secondView = dynamic_cast<LoggerOutputView*>(second.Find("Log2"));
            EXPECT_EQ(CLog::Get().GetOutput(), secondView);
        }
        // The later view went; the earlier one is no longer the output and stays detached.
        EXPECT_EQ(CLog::Get().GetOutput(), nullptr);
        CLog::Get().SetOutput(firstView);
    }
    EXPECT_EQ(CLog::Get().GetOutput(), nullptr);
    CLog::Get().SetOutput(before);
}

// Lines "T<thread> <n>" shown in the document, per thread, in the order shown.
std::vector<std::vector<int>> ShownLines(const std::string& inContent, uint64_t& outNotedDrops)
{
    std::vector<std::vector<int>> shown(4);
    outNotedDrops = 0;
    const std::regex thread("\\| T([0-3]) ([0-9]+)$");
    const std::regex drops("^\\[LOG\\] ([0-9]+) log lines dropped$");
    std::istringstream in(inContent);
    std::string line;
    std::smatch match;
    while (std::getline(in, line))
        if (std::regex_search(line, match, thread))
            shown[std::stoul(match[1])].push_back(std::stoi(match[2]));
        else if (std::regex_search(line, match, drops))
            outNotedDrops += std::stoull(match[1]);
    return shown;
}

// Thread 0 logs while the message thread waits for it, more lines than the queue holds; then
// three threads log while the view is destroyed. Nothing waits, and every line that reached
// the view is shown or counted.
TEST_F(LoggerOutputViewTest, LoggingThreadsNeverWaitAndEveryLineIsShownOrCounted)
{
    TS::LogCapture capture("viewtest warning\ngui notice\n");
    constexpr int kBlockedLines = 3000;
    constexpr int kLines = 300;
    auto view = std::make_unique<LoggerOutputView>("Log");
    view->AttachToLogger();

    // The message thread waits for this thread without handling any message.
    std::thread blocked([] {
        for (int n = 0; n < kBlockedLines; ++n)
            TLOG("viewtest", eLogWarning, "T0 " << n);
    });
    blocked.join();
    view->DrainQueuedLines();
    uint64_t firstDrops = 0;
    const std::vector<std::vector<int>> first = ShownLines(Content(*view), firstDrops);
    EXPECT_EQ(first[0].size() + firstDrops, static_cast<size_t>(kBlockedLines));
    EXPECT_GE(firstDrops, static_cast<uint64_t>(kBlockedLines) - LoggerOutputView::kQueueCapacity);

    // Three threads of at most kLines lines each: fewer than the logger's file ring and the
    // view's queue hold, so neither can drop one of them.
    // Each stops after its first 20 lines until the message thread has drained them, so that
    // later lines are still queued when the view goes.
    std::atomic<int> written[4] = {0, 0, 0, 0};
    std::atomic<bool> drained{false};
    std::vector<std::thread> threads;
    for (int t = 1; t <= 3; ++t)
        threads.emplace_back([t, &written, &drained] {
            for (int n = 0; n < kLines; ++n)
            {
                if (n == 20)
                    while (!drained.load())
                        std::this_thread::yield();
                TLOG("viewtest", eLogWarning, "T" << t << " " << n);
                written[t].store(n + 1);
            }
        });
    const auto waitFor = [&](int inCount) {
        for (int i = 0; i < 30000; ++i)
        {
            if (written[1].load() >= inCount && written[2].load() >= inCount && written[3].load() >= inCount)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        FAIL() << "threads did not log";
    };
    waitFor(20);
    view->DrainQueuedLines();
    drained = true;
    waitFor(40);
    int reached = 0;
    for (int t = 1; t <= 3; ++t)
        reached += written[t].load();
    uint64_t drops = 0;
    const std::vector<std::vector<int>> shown = ShownLines(Content(*view), drops);
    view.reset();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(CLog::Get().GetOutput(), nullptr);

    // Lines queued and not shown when the view went are counted in its last line.
    std::ifstream file(CLog::Get().GetLogFileName());
    const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::smatch match;
    const std::regex notShown("\\[LoggerOutputView\\] ([0-9]+) log lines were not shown");
    ASSERT_TRUE(std::regex_search(log, match, notShown));
    const uint64_t notShownCount = std::stoull(match[1]);

    size_t shownLater = 0;
    for (int t = 1; t <= 3; ++t)
    {
        for (size_t i = 1; i < shown[t].size(); ++i)
            EXPECT_LT(shown[t][i - 1], shown[t][i]) << "thread " << t;
        shownLater += shown[t].size();
    }
    EXPECT_EQ(drops, firstDrops);
    EXPECT_GE(shownLater + notShownCount, static_cast<size_t>(reached));
    EXPECT_LE(shownLater + notShownCount, static_cast<size_t>(3 * kLines));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
