// The controller's streamed preview: the player InitProcessing made, its play switch and the
// 50 ms timer that releases finished streams.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/Remote/StreamingPreviewPlayer.h"
#include "wrapperlib/src/VST3/BaseControllerHostAdapters.h"

namespace Talvesk::WrapperLib
{
namespace
{
constexpr int kPreviewPollIntervalMs = 50;
} // namespace

StreamingPreviewPlayer* BaseController::GetPreviewPlayer()
{
    return mHosts ? mHosts->mAudio.GetPreviewPlayer() : nullptr;
}

void BaseController::SetPreviewPlaying(bool inPlay)
{
    StreamingPreviewPlayer* player = GetPreviewPlayer();
    if (!player)
        return;
    player->SetPlaying(inPlay);
    if (inPlay && mHosts->mListener)
        mHosts->mListener->startTimer(kTimerAudioPreviewPoll, kPreviewPollIntervalMs);
}

void BaseController::SetPreviewUrl(const std::string& inUrl)
{
    if (StreamingPreviewPlayer* player = GetPreviewPlayer())
        player->SetUrl(inUrl);
}
} // namespace Talvesk::WrapperLib
