/*
 * Turns a folder tree of template files into one flat list of records and works out which slice of
 * it a page shows. ReadWidgetCatalogue splits each file's text and inserts the records section by
 * section, while mCounts keeps the length of each section. SectionStart derives positions from
 * those counts, so a record and its count must be changed together. ComputeCataloguePage only
 * reads the finished catalogue.
 */
#include "jucetalvesklib/src/debug/WidgetEditor/WidgetCatalogue.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <system_error>

#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"

namespace Talvesk::JuceTalveskLib::Debug
{
namespace fs = std::filesystem;

WidgetTemplateText SplitWidgetTemplate(const std::string& inText)
{
    WidgetTemplateText result;
    size_t end = inText.find(">,");
    // Without a separator the whole text is the component and there are no styles. An empty text
    // thus gives an empty component, which the reader skips.
    if (end == std::string::npos)
    {
        result.mComponent = inText;
        return result;
    }
    // If the '>' is at index 3, the component is characters 0 to 3 and the search goes on at index
    // 5, past the comma. Whatever lies between there and the next '<' is dropped.
    result.mComponent = inText.substr(0, end + 1);
    size_t at = end + 2;
    while (true)
    {
        const size_t start = inText.find('<', at);
        if (start == std::string::npos)
            return result;
        end = inText.find(">,", start);
        if (end == std::string::npos)
        {
            result.mStyles.push_back(inText.substr(start));
            return result;
        }
        result.mStyles.push_back(inText.substr(start, end + 1 - start));
        at = end + 2;
    }
}

size_t WidgetCatalogue::SectionStart(int32_t inCategory) const
{
    // With counts 2, 3 and 4 the sections start at 0, 2 and 5. A negative category gives 0, and
    // one past the end gives the total, 9, which is the place to append.
    const auto last = std::min(static_cast<size_t>(std::max(inCategory, 0)), mCounts.size());
    return static_cast<size_t>(
        std::accumulate(mCounts.begin(), mCounts.begin() + static_cast<std::ptrdiff_t>(last), 0));
}

std::string WidgetTemplateFolder(const std::string& inResourcesFolder)
{
    return (fs::path(inResourcesFolder) / "gui_xml" / "widgetEditorTemplatesGenerated").string();
}

WidgetCatalogue ReadWidgetCatalogue(const std::string& inTemplateFolder)
{
    WidgetCatalogue catalogue;
    std::error_code error;
    std::vector<fs::path> folders;
    // The error code overloads report a failure without throwing. The folders found before it are
    // still read.
    for (fs::directory_iterator it(inTemplateFolder, error), end; !error && it != end;
         it.increment(error))
        if (it->is_directory(error))
            folders.push_back(it->path());
    if (error)
        TLOG("gui", eLogWarning,
             "Widget templates: cannot list " << inTemplateFolder << ": " << error.message());
    for (const fs::path& folder : folders)
    {
        // The category gets its number before its files are read, so a folder without a usable
        // template keeps an empty section. Since mCounts begins with the overview's entry, the
        // first folder becomes category 1.
        catalogue.mCounts.push_back(0);
        const auto category = static_cast<int32_t>(catalogue.mCounts.size() - 1);
        std::vector<std::string> names;
        std::error_code listError;
        for (fs::directory_iterator it(folder, listError), end; !listError && it != end;
             it.increment(listError))
        {
            const std::string name = it->path().filename().string();
            const size_t dot = name.rfind('.');
            // The extension is exactly "xml".
            if (dot != std::string::npos && name.substr(dot + 1) == "xml")
                names.push_back(name);
        }
        // Directory iteration promises no order, so sorting keeps the tiles stable and decides
        // which template comes first.
        std::sort(names.begin(), names.end());
        bool overview = false;
        for (const std::string& name : names)
        {
            std::string text;
            if (Platform::ReadRegularFile((folder / name).string(), Platform::kMaxSettingsFileBytes,
                                          text) != Platform::FileReadStatus::eRead)
            {
                TLOG("gui", eLogWarning,
                     "Widget templates: cannot read " << (folder / name).string());
                continue;
            }
            WidgetTemplateText split = SplitWidgetTemplate(text);
            if (split.mComponent.empty())
                continue;
            // The first usable template also supplies the category's overview tile. Its texts are
            // copied here because the insert further down moves them away.
            if (!overview)
            {
                overview = true;
                const size_t at = catalogue.SectionStart(1);
                catalogue.mRecords.insert(
                    catalogue.mRecords.begin() + static_cast<std::ptrdiff_t>(at),
                    {0, category, folder.filename().string(), split.mComponent, split.mStyles});
                // This must come before the next SectionStart. With counts 1, 2, 0 the new
                // overview tile goes to index 1 and the counts become 2, 2, 0, so the template
                // goes to index 4. The old count would give 3, in the middle of category 1.
                ++catalogue.mCounts[0];
            }
            const size_t at = catalogue.SectionStart(category + 1);
            // The start of the next section is the end of this one, so templates keep their sorted
            // order. The title is the name without its four characters ".xml".
            catalogue.mRecords.insert(catalogue.mRecords.begin() + static_cast<std::ptrdiff_t>(at),
                                      {category, category, name.substr(0, name.size() - 4),
                                       std::move(split.mComponent), std::move(split.mStyles)});
            ++catalogue.mCounts[static_cast<size_t>(category)];
        }
    }
    return catalogue;
}

CataloguePage ComputeCataloguePage(const WidgetCatalogue& inCatalogue, int32_t inCategory,
                                   int32_t inPage, int32_t inContainerWidth)
{
    CataloguePage page;
    if (inCategory >= 0 && static_cast<size_t>(inCategory) < inCatalogue.mCounts.size())
        page.mShownCount = inCatalogue.mCounts[static_cast<size_t>(inCategory)];
    const int32_t shown = page.mShownCount;
    // Rounded up: 19 tiles make two full pages and a third with 3.
    page.mPageCount =
        shown / CataloguePage::kTilesPerPage + (shown % CataloguePage::kTilesPerPage != 0 ? 1 : 0);
    // Fewer than four tiles share the width among themselves. A width of 900 gives 900 / 4 - 20 =
    // 205 for 19 tiles, but 430 for 2. An empty category is handled apart, as it would divide by
    // zero.
    page.mTileSize = shown == 0 ? 0
                                : inContainerWidth / std::min(CataloguePage::kColumns, shown) -
                                      CataloguePage::kSpacing;
    const bool last = page.mPageCount == inPage + 1;
    const size_t start = inCatalogue.SectionStart(inCategory);
    page.mFirst = start + static_cast<size_t>(CataloguePage::kTilesPerPage * std::max(inPage, 0));
    // The last page stops at the end of its section. For 19 records starting at 5, page 0 is [5,
    // 13) and page 2 is [21, 24).
    page.mEnd = last ? start + static_cast<size_t>(shown)
                     : page.mFirst + static_cast<size_t>(CataloguePage::kTilesPerPage);
    // Both ends are limited to the records that exist, so the range can be walked for any page
    // number, with mFirst never above mEnd.
    page.mEnd = std::min(page.mEnd, inCatalogue.mRecords.size());
    page.mFirst = std::min(page.mFirst, page.mEnd);
    page.mPrevious = inPage != 0;
    page.mNext = !last;
    page.mBack = inCategory != 0;
    return page;
}
} // namespace Talvesk::JuceTalveskLib::Debug
