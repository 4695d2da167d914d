#pragma once
// The component attributes that are plain values are declared once, as row lists beside the
// component's attribute reader: the reader reads the element with them, and the component's
// table takes its entries from them here.
namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class AttributesTable;

void AddSmartComponentRows(AttributesTable& ioTable);
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
