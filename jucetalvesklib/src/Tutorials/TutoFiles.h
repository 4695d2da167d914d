#pragma once
// Finding and reading the tutorial files: one XML file per tutorial below the resources'
// "gui_xml/tutorials" folder. A file that fails (bad XML, a missing attribute, an unknown
// parameter) costs only its own tutorial: the error is logged and the other files are read.
#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/Tutorials/TutoData.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class SShared;
}

namespace Talvesk::JuceTalveskLib::Tutorials
{
// The tutorial folder below a resources folder.
std::string TutorialFolder(const std::string& inResourcesFolder);

// Appends (name, path) for every file below inFolder whose path ends in ".xml"; a path listed
// already is not added again. Nothing for an empty, missing or non-directory folder.
void CollectTutoFiles(const std::string& inFolder, std::vector<TutoFile>& ioFiles);
// The files of inFolder in reading order: by name, then by path.
std::vector<TutoFile> SortedTutoFiles(const std::string& inFolder);

// What reading all files gives besides the tutorials.
struct TutoReadOutput
{
    std::vector<TutoData> mTutorials;
    bool mHasCategories = false;
    // Every parameter a "multiple_params" names, in reading order, duplicates included.
    std::vector<int32_t> mParams;
    std::string mNewsTutoName;
};

// Reads inFiles in the given order and appends to ioOutput (mHasCategories is set false
// first). inPresetsRoot is the folder a step's relative preset path is checked under.
void GetTutosAndParams(const std::vector<TutoFile>& inFiles, TutoReadOutput& ioOutput,
                       DeclarativeUI::SShared& ioShared, const std::string& inPresetsRoot);

// A step's preset as a file path: the value when it exists as it stands, else the value below
// inPresetsRoot, joined with one separator.
std::string ResolvePresetPath(const std::string& inPresetsRoot, const std::string& inValue);

// Reads one "set" element into ioStep and appends the parameters it names to ioParams.
void ParseTutoSetNode(const rapidxml::xml_node<char>& inSet, std::vector<int32_t>& ioParams,
                      DeclarativeUI::SShared& ioShared, TutoStep& ioStep);
} // namespace Talvesk::JuceTalveskLib::Tutorials
