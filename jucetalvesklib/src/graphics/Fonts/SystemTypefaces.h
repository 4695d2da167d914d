#pragma once
// The typefaces of the system fonts the toolkit opens by name. Such a font with a kerning table
// would have the toolkit's typeface scan the whole font for each glyph loaded, so the same file is
// opened as a LazyKerningTypeface instead, but only when it is shown to be the face the toolkit
// opened: same name, style and ascent, and the same outlines, widths and kerning for a sample.
#include <juce_graphics/juce_graphics.h>

#include <string>

namespace Talvesk::JuceTalveskLib::SystemTypefaces
{
// The lazily kerned typeface of the system font the toolkit's typeface inToolkit was opened
// from, or inToolkit itself when there is none or it would not be the same. Any thread; each
// font is looked at once per process, until Clear.
juce::Typeface::Ptr Lazy(const juce::Typeface::Ptr& inToolkit);
// The file of the face of that family and style, looked up among the font folders the toolkit
// scans, or empty unless it is the file's first face. Any thread.
std::string FontFile(const juce::String& inName, const juce::String& inStyle);
// Whether the lazy typeface draws as the toolkit's does, judged by names, metrics and a sample
// of outlines, advances and kerning. Any thread.
bool SameFace(juce::Typeface& inLazy, juce::Typeface& inToolkit);
// Lets go of the typefaces kept and of the lookup's configuration.
void Clear();
} // namespace Talvesk::JuceTalveskLib::SystemTypefaces
