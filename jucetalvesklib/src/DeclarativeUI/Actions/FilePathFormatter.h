#pragma once
// Takes a file path, from a parameter that holds it as data or from the slot "FormatFilePath",
// normalises it and publishes the whole path, the file name with and without its extension and
// the containing folder's name. A path that cannot be read (a link loop, a name too long) is
// logged and treated as absent.
#include <filesystem>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"

namespace Talvesk::JuceTalveskLib
{
class FilePathFormatter : public DeclarativeUI::Signals,
                          public DeclarativeUI::Slots,
                          public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::IViewControlled
{
public:
    using Node = rapidxml::xml_node<char>;
    using TextSignal = DeclarativeUI::Signal<void(const std::string&)>;

    // Bound to the one parameter of inIds, which must hold data (else CException), or, with no
    // ids, unbound and formatting what the slot "FormatFilePath" is given.
    FilePathFormatter(const std::string& inTitle,
                      DeclarativeUI::IParameterControllerGenerator* inGenerator,
                      const std::vector<int32_t>& inIds);

    // The formatter of a "file-path-formatter" element; "param" binds it.
    static std::unique_ptr<FilePathFormatter> Create(const Node& inNode, const std::string& inTitle,
                                                     DeclarativeUI::SShared& ioShared);
    // Reads the optional texts and the existence check; absent ones keep their values.
    void ReadAttributes(const Node& inNode, const BasicShared& inShared);

    // Emits the four texts, in order, on every call.
    void FormatPath(const std::filesystem::path& inPath);

    void onAllGUILoaded() override;
    void UpdateViewFromModel(int32_t inParamId) override;

    const std::string& GetEmptyFileNameText() const { return mEmptyFileName; }
    const std::string& GetEmptyParentFolderText() const { return mEmptyParentFolder; }
    bool GetCheckExistence() const { return mCheckExistence; }

private:
    void FormatBoundParameter();

    TextSignal mPathSignal;
    TextSignal mFileNameWithExtSignal;
    TextSignal mFileNameSignal;
    TextSignal mParentFolderSignal;
    std::string mEmptyFileName;
    std::string mEmptyParentFolder;
    bool mCheckExistence = true;
};
} // namespace Talvesk::JuceTalveskLib
