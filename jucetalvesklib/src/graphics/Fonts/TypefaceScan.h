#pragma once
// The toolkit lists the installed typefaces once per process, opening every file of the system's
// font folders with FreeType (several milliseconds), before it makes its first typeface of any
// kind, a font file's included, and the first font name of the GUI description waits for that
// list. Started on a thread of its own when the GUI toolkit is set up, the list is made while the
// host is still busy with the plug-in; the editor's first open then finds it done.
//
// The toolkit's list is no thread-safe singleton: whatever can make it waits for the scan first
// (the look and feel's typefaces, the font provider's names and files).
namespace Talvesk::JuceTalveskLib::TypefaceScan
{
// Once per process; later calls do nothing. Any thread.
void Start();
// Returns once a scan started is over (at once when none was started). Any thread.
void Wait();
} // namespace Talvesk::JuceTalveskLib::TypefaceScan
