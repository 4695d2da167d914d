#pragma once
// The creators of the library's own widgets and actions enter the builder's factories once per
// process, before the first build: a plug-in is linked statically, so registration objects in
// the widgets' files would be dropped, and only what the builder calls is kept.
namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
void RegisterLibraryCreators();
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
