#pragma once
// The OpenGL driver's libraries stay mapped for the rest of the process once its first context
// was made: the system's GL library keeps the driver for the display, and the software
// renderer's code compiler cannot be unloaded at all. Most of what they hold resident is their
// files' own pages (code, tables), which no closed editor needs. With no context left, those
// pages are handed back: the next context maps them again from the page cache. Only mappings
// that hold nothing but the file's own pages are touched (read-only, no private copy), so no
// byte of the process changes.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <set>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib
{
// The files mapped in a /proc/<pid>/maps text.
std::set<std::string> MappedFiles(std::istream& inMaps);

struct DroppableRange
{
    uintptr_t mBegin = 0;
    uintptr_t mEnd = 0;
    size_t mResidentBytes = 0;
};
// The mappings of a /proc/<pid>/smaps text that belong to inFiles and may lose their resident
// pages without a change: not writable, privately mapped, no page of their own (anonymous or
// swapped), and something resident.
std::vector<DroppableRange> DroppableRanges(std::istream& inSmaps,
                                            const std::set<std::string>& inFiles);

// Drops the resident pages of the mappings DroppableRanges finds for inFiles in this process;
// the bytes dropped. Reading them again maps the file's pages anew.
size_t DropFilePages(const std::set<std::string>& inFiles);

// Process-wide. Message thread or render thread; each call reads /proc.
class RendererPages
{
public:
    // Before the process's first context is set up: the files mapped so far are not the
    // renderer's. Later calls do nothing.
    static void NoteBeforeFirstContext();
    // Once that context exists: the files mapped since are. Later calls do nothing.
    static void NoteFirstContextMade();
    // Drops the resident file pages of the renderer's files; the bytes dropped.
    static size_t Release();
};
} // namespace Talvesk::JuceTalveskLib
