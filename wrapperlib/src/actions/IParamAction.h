#pragma once
// Marker base of the behaviours that an instrument's actions file attaches to parameters. An
// action is used through its second base, IParamListener, and deleted through its destructor.
namespace Talvesk::WrapperLib
{
class IParamAction
{
};
} // namespace Talvesk::WrapperLib
