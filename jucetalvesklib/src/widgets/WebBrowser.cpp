/*
 * Builds a white component reading "Loading..." that keeps the path of the WebKitGTK 4.0 library
 * and offers two signals carrying a string. Create passes DefaultRuntimePaths to FindRuntime and
 * hands the result to the constructor. A failed search is logged and leaves an empty path, so the
 * widget is made either way.
 */
#include "jucetalvesklib/src/widgets/WebBrowser.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
WebBrowser::WebBrowser(const std::string& inName, std::string inRuntime)
    : DeclarativeUI::SmartComponent(inName), mWebViewRuntime(std::move(inRuntime))
{
    RegisterSignal<void(const std::string&)>("newurl", &mNewUrl);
    RegisterSignal<void(const std::string&)>("newurlfinished", &mNewUrlFinished);
    SetBackgroundColour(juce::Colour(0xffffffffu));
    SetText("Loading...");
}

WebBrowser::~WebBrowser() = default;

// The order matters: FindRuntime returns the first path that is a file.
std::vector<std::string> WebBrowser::DefaultRuntimePaths()
{
    return {"/usr/lib/x86_64-linux-gnu/libwebkit2gtk-4.0.so.37", "/usr/lib/libwebkit2gtk-4.0.so.37"};
}

std::string WebBrowser::FindRuntime(const std::vector<std::string>& inCandidates)
{
    std::string tried;
    for (const std::string& path : inCandidates)
    {
        // The error_code overload does not throw for a path that cannot be examined; it counts as
        // not found and the search goes on.
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error))
            return path;
        tried += (tried.empty() ? "" : ", ") + path;
    }
    TLOG("gui", eLogError, "[WebBrowser] unable to find the web view runtime (WebKitGTK 4.0): " << tried);
    return {};
}

std::unique_ptr<DeclarativeUI::SmartComponent> WebBrowser::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    return std::make_unique<WebBrowser>(ioRequest.mTitle, FindRuntime(DefaultRuntimePaths()));
}

bool RegisterWebBrowserWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"webbrowser", {}, 0, &WebBrowser::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
