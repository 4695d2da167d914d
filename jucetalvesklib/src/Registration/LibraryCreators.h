#pragma once
// The creators of the library's own widgets and actions enter the builder's factories once per
// process, before the first build: a plug-in is linked statically, so registration objects in
// the widgets' files would be dropped, and only what the builder calls is kept. False when the
// factories refused a registration (each refusal logged its line); every later call answers the
// same.
namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
bool RegisterLibraryCreators();
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
