/*
 * Runs the container hooks around changes of the stored pointer: a new container is stored before
 * its create hook and an old one is dropped only after its delete hook, so both can read it
 * through GetViewContainer.
 */
#include "tandrel/src/aax/AAX_CEffectGUI.h"

#include "tandrel/src/aax/AAXHostServices.h"

AAX_CEffectGUI::AAX_CEffectGUI()
{
    AAX::AddLiveObject();
}

AAX_CEffectGUI::~AAX_CEffectGUI()
{
    AAX::RemoveLiveObject();
}

AAX_Result AAX_CEffectGUI::Initialize(AAX_IEffectParameters* inEffectParameters)
{
    // Set first, so that the CreateViewContents hook can already use it.
    mEffectParameters = inEffectParameters;
    CreateViewContents();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::Uninitialize()
{
    if (mViewContainer)
        SetViewContainer(nullptr);
    mEffectParameters = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::SetViewContainer(AAX_IViewContainer* inViewContainer)
{
    if (inViewContainer)
    {
        if (mViewContainer)
            DeleteViewContainer();
        mViewContainer = inViewContainer;
        CreateViewContainer();
    }
    else if (mViewContainer)
    {
        DeleteViewContainer();
        mViewContainer = nullptr;
    }
    return AAX_SUCCESS;
}
