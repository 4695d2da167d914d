#pragma once
// The editor's place holder for an embedded web page ("webbrowser"): white, "Loading...", and
// the two navigation signals, which only a real web engine would send. No engine is embedded:
// the toolkit's Linux web view would fork the host, so the widget only checks that the web-view
// runtime (the WebKitGTK 4.0 library) is on disk, without loading it, and logs when it is not.
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

namespace Widgets
{
class WebBrowser : public DeclarativeUI::SmartComponent
{
public:
    // inRuntime: the web-view runtime found on disk, empty when none was.
    WebBrowser(const std::string& inName, std::string inRuntime);
    ~WebBrowser() override;

    // "webbrowser".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    // Where the system keeps the runtime library.
    static std::vector<std::string> DefaultRuntimePaths();
    // The first of inCandidates that is a file; empty (and one "gui" error logged) when none is.
    static std::string FindRuntime(const std::vector<std::string>& inCandidates);

    const std::string& GetWebViewRuntime() const { return mWebViewRuntime; }

private:
    std::string mWebViewRuntime;
    DeclarativeUI::Signal<void(const std::string&)> mNewUrl;
    DeclarativeUI::Signal<void(const std::string&)> mNewUrlFinished;
};

bool RegisterWebBrowserWidget();
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
