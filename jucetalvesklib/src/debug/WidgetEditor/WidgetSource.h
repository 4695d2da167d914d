#pragma once
// The widget editor's work on the GUI description, without any window: finding a component by
// its title (through the included files), collecting the chain of predefined styles it uses,
// turning the edited texts into the XML a preview builds, and writing an edited element back
// into its file. A malformed text or a missing element leaves the file as it was.
#include <map>
#include <string>
#include <vector>

#include "basictools/strings/ConstantSubstitution.h"

namespace Talvesk::JuceTalveskLib::Debug
{
// Where an element was found: its file (relative to the resources folder) and the values of
// the loop variables in effect there.
struct WidgetRecord
{
    bool mFound = false;
    std::string mFileName;
    std::map<std::string, std::string> mLoopValues;
    // The first error met on the way (a loop the builder refuses, which was skipped); empty when
    // none.
    std::string mError;
};

struct WidgetSearchOptions
{
    // Steps "for" loops, their variables defined as constants while their children are
    // searched; off, loops are searched as plain nested elements.
    bool mExpandLoops = true;
    // Not found in the section asked: the search repeats in "components".
    bool mSearchComponentsToo = false;
};

struct LoadedWidget
{
    WidgetRecord mComponent;
    std::string mComponentText;
    // Parallel lists, in collection order.
    std::vector<WidgetRecord> mStyleRecords;
    std::vector<std::string> mStyleTexts;
};

// The title an element answers to: its "title" before any ':'.
std::string TitleBeforeColon(const std::string& inTitle);

// The first element of section inSection of inGuiFile (relative to inResourcesFolder) or of a
// file it includes whose title, with inConstants and the loop variables in effect substituted
// and cut before any ':', equals inTitle; its printed text goes to outText. The file's
// "syntax_version" decides how references are substituted, as in a build. A loop the builder
// would refuse is logged, noted in mError and skipped. Not found (mFound false) for a missing
// or unreadable file; never throws.
WidgetRecord FindTitledElement(const std::string& inResourcesFolder, const std::string& inGuiFile,
                               const std::string& inSection, const std::string& inTitle,
                               const ConstantTable& inConstants,
                               const WidgetSearchOptions& inOptions, std::string& outText);

// The component titled inTitle (loops expanded) and the style chains of it and of every element
// below it, in document order; a style "a:b" brings b (and b's parent) in after it, each looked
// for in "predefined-styles", then in "components".
LoadedWidget LoadWidget(const std::string& inResourcesFolder, const std::string& inGuiFile,
                        const std::string& inTitle, const ConstantTable& inConstants = {});

// The text a preview builds: check-bounds="0" added to the component, each predefined-style
// reference replaced by the attributes of its style chain, the numeric constants (but PW, PH,
// PXE, PYE and FILL) and the loop variables substituted, all wrapped in a "components" element
// with the hidden "Toolbar_bottom_BG" after it. Throws CException on an unbalanced or unknown
// reference.
std::string BuildPreviewText(const std::string& inComponentText,
                             const std::vector<std::string>& inStyleTexts,
                             const ConstantTable& inConstants,
                             const std::map<std::string, std::string>& inLoopValues);

struct WidgetSaveResult
{
    bool mOk = false;
    // Why nothing was written; empty on success.
    std::string mError;
};

// Replaces, in inFileName (relative to inResourcesFolder), the element titled like the first
// element of inText by it. The file stays unchanged when the text is not well-formed XML, has
// no titled element, or the file holds no element of that title.
WidgetSaveResult SaveWidgetText(const std::string& inResourcesFolder, const std::string& inFileName,
                                const std::string& inText);
} // namespace Talvesk::JuceTalveskLib::Debug
