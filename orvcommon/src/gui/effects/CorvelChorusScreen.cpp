/*
 * Draws one modulation wave several times by shifting the OpenGL matrix instead of building a
 * strip for each copy. UpdateViewFromModel stores rate, depth and sync, which feed the ghosts in
 * DrawCurve, while ComputeMargins sets the offsets and asks for a new wave. DrawBackground pushes
 * a matrix that DrawCurve pops, so the two must run as a pair, with the fill between them.
 */
#include "orvcommon/src/gui/effects/CorvelChorusScreen.h"

#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "orvcommon/src/gui/effects/MultiDistScreen.h"
#include "orvcommon/src/gui/effects/ScreenDrawing.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"
#include "orvcommon/src/gui/effects/SharedScreenGeometry.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
using namespace juce::gl;
const std::vector<std::string>& CorvelChorusScreen::Roles()
{
    static const std::vector<std::string> kRoles = {
        "RateHzView", "RateSyncedView", "RateHzControl", "RateSyncedControl",
        "Sync",       "DepthView",      "DepthControl"};
    return kRoles;
}

CorvelChorusScreen::CorvelChorusScreen(const std::string& inName,
                                       UI::ParamRoleDescription&& inParams)
    : IFXScreen(inName, std::move(inParams))
{
}

void CorvelChorusScreen::InitScreenFromXML(const Node* inNode, UI::SShared& ioShared)
{
    if (const auto* colour = XMLUtils::FindAttribute("depth-color", inNode,
                                                     ioShared.GetStyleNode(inNode)))
        mDepthColour = AColour::GetColourFromAttribute(colour, ioShared).getARGB();
    IFXScreen::InitScreenFromXML(inNode, ioShared);
}

void CorvelChorusScreen::ReadRate()
{
    // Reads the view role of the current mode, 1 when synced and 0 otherwise, and keeps the old
    // rate if there is no value.
    mRate = RoleValue(mSynced ? 1 : 0).value_or(mRate);
}

void CorvelChorusScreen::UpdateViewFromModel(int32_t inParamId)
{
    bool handled = false;
    // A change to the rate of the inactive mode is ignored here.
    if ((!mSynced && HasRole(inParamId, 0)) || (mSynced && HasRole(inParamId, 1)))
    {
        ReadRate();
        handled = true;
    }
    else if (HasRole(inParamId, 4))
    {
        const UI::IParameterController* sync = RoleController(4);
        const bool synced =
            sync != nullptr && ItemIndex(sync->GetItemCount(), sync->GetNormalizedValue()) > 0;
        // The rate is read again on a switch because changes to the other mode's rate were skipped
        // until now.
        if (synced != mSynced)
        {
            mSynced = synced;
            ReadRate();
        }
        handled = true;
    }
    else if (HasRole(inParamId, 5))
    {
        const float depth = RoleValue(5).value_or(mDepth);
        handled = depth != mDepth;
        mDepth = depth;
    }
    if (!handled)
        return;
    MarkDirty();
    TriggerOpenGLRepaint();
}

void CorvelChorusScreen::ComputeMargins(int inWidth, int inHeight)
{
    mMarginX = 0.0f;
    mMarginY = 0.1f * static_cast<float>(inHeight);
    // At a width of 400 the two offsets are 20 and 120.
    mLowOffset = 0.05f * static_cast<float>(inWidth);
    mHighOffset = 0.3f * static_cast<float>(inWidth);
    mWaveDirty = true;
    const WaveCopies copies = ChorusCopies(mLowOffset, mHighOffset, mSpread);
    mFirstOffset = copies.mFirst;
    mSecondOffset = copies.mSecond;
}

void CorvelChorusScreen::RebuildGeometry()
{
    // A change of rate or depth also marks the geometry dirty, but the wave depends on neither, so
    // the stored strip is kept until ComputeMargins runs again.
    if (!mWaveDirty)
        return;
    StoreCurve(ModulationWave(GetFrame(), mHighOffset, GetZoom(), 3.0f));
    mWaveDirty = false;
}

void CorvelChorusScreen::DrawBackground()
{
    const float centre = mInnerHeight / 2.0f + mMarginY;
    FillRectCurrent(0.0f, centre - 1.0f, mInnerWidth, centre);
    glPushMatrix();
    glTranslatef(ChorusCopies(mLowOffset, mHighOffset, mSpread).mFill, 0.0f, 0.0f);
}

void CorvelChorusScreen::DrawClippedFill()
{
    DrawThreeRowGradient(mLevel * 0.3f + 0.1f, mMarginY);
}

void CorvelChorusScreen::DrawCurve()
{
    // Ends the translation the background began for the fill.
    glPopMatrix();
    glPushMatrix();
    glTranslatef(mFirstOffset, 0.0f, 0.0f);
    IFXScreen::DrawCurve();
    // Translations add up, so the second copy sits at mFirstOffset plus mSecondOffset, and the
    // ghosts below start from there.
    glTranslatef(mSecondOffset, 0.0f, 0.0f);
    IFXScreen::DrawCurve();
    const juce::Colour depthColour(mDepthColour);
    float shifted = 0.0f;
    for (const Ghost& ghost : ChorusGhosts(mGhostCount, mDepth, mRate, mSecondOffset,
                                           depthColour.getAlpha()))
    {
        // Shifts are measured from the second copy, so just the difference is applied: shifts of 5
        // and then -5 translate by 5 and then -10.
        glTranslatef(ghost.mShift - shifted, 0.0f, 0.0f);
        shifted = ghost.mShift;
        if (mCurveStrip.empty())
            continue;
        Widgets::SetGLColour(WithAlphaByte(depthColour, ghost.mAlpha));
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, mCurveStrip.data());
        // The strip holds x and y pairs, so 400 floats give 200 vertices.
        glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(mCurveStrip.size() / 2));
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    glPopMatrix();
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
