#pragma once
// The typefaces of the system fonts the toolkit opens by name. Such a font with a kerning table
// would have the toolkit's typeface scan the whole font for each glyph loaded, so the same file is
// opened as a LazyKerningTypeface instead, but only when it is shown to be the face the toolkit
// opened: same name, style and ascent, and the same outlines, widths and kerning for a sample.
#include <juce_graphics/juce_graphics.h>

namespace Talvesk::JuceTalveskLib::SystemTypefaces
{
// The lazily kerned typeface of the system font the toolkit's typeface inToolkit was opened
// from, or inToolkit itself when there is none or it would not be the same. Any thread; each
// font is looked at once per process, until Clear.
juce::Typeface::Ptr Lazy(const juce::Typeface::Ptr& inToolkit);
// Lets go of the typefaces kept.
void Clear();
} // namespace Talvesk::JuceTalveskLib::SystemTypefaces
