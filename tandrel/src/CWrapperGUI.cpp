/*
 * Passes the AAX view events on to a fake host that CreateViewContainer looks up through the
 * effect parameters. The pointer is borrowed and never deleted here. While it is null, the close,
 * size and timer calls skip the host, and the methods returning AAX_Result still report success.
 */
#include "tandrel/src/CWrapperGUI.h"

#include "tandrel/src/IFakeHost.h"
#include "tandrel/src/Tandrel_Parameters.h"

#include "basictools/log/CLog.h"

namespace Talvesk::Tandrel
{
namespace
{
constexpr const char* kCategory = "gui";
} // namespace

AAX_IEffectGUI* CWrapperGUI::Create()
{
    TLOG(kCategory, eLogDebug, "create gui aax callback");
    return new CWrapperGUI();
}

CWrapperGUI::CWrapperGUI()
{
    TLOG(kCategory, eLogDebug, "CWrapperGUI::CTOR");
}

CWrapperGUI::~CWrapperGUI()
{
    TLOG(kCategory, eLogDebug, "CWrapperGUI::DTOR");
    mFakeHost = nullptr;
}

void CWrapperGUI::CreateViewContents()
{
    TLOG(kCategory, eLogDebug, "CWrapperGUI::CreateViewContents");
}

void CWrapperGUI::CreateViewContainer()
{
    TLOG(kCategory, eLogDebug, "CWrapperGUI::CreateViewContainer");
    // A missing or differently typed parameters object makes the cast null, which clears mFakeHost
    // instead of keeping a pointer from an earlier container.
    auto* parameters = dynamic_cast<Tandrel_Parameters*>(GetEffectParameters());
    mFakeHost = parameters ? parameters->GetFakeHost() : nullptr;
    if (mFakeHost)
        mFakeHost->CreateGUI(GetViewContainer());
}

void CWrapperGUI::DeleteViewContainer()
{
    TLOG(kCategory, eLogDebug, "CWrapperGUI::DeleteViewContainer");
    if (mFakeHost)
        mFakeHost->CloseEditor();
}

AAX_Result CWrapperGUI::GetViewSize(AAX_Point* outSize) const
{
    TLOG(kCategory, eLogDebug, "CWrapperGUI::GetViewSize");
    if (mFakeHost && outSize)
        mFakeHost->GetViewSize(outSize->horz, outSize->vert);
    return AAX_SUCCESS;
}

AAX_Result CWrapperGUI::TimerWakeup()
{
    if (mFakeHost)
        mFakeHost->TimerWakeup();
    // Outside the host check, so exceptions kept by the render callback get logged from this timer
    // even when no view container was created.
    if (auto* parameters = dynamic_cast<Tandrel_Parameters*>(GetEffectParameters()))
        parameters->LogProcessErrors();
    return AAX_SUCCESS;
}
} // namespace Talvesk::Tandrel
