#pragma once
// The editor's route to one parameter: registers with the parameter manager for its identifier
// and ignores the echo of its own edits (changes carrying its own change source).
#include <cstdint>

#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamListener.h"

namespace Talvesk::WrapperLib
{
class IParamManager;

class GuiParamController : public IParamListener
{
public:
    // Change source of silent updates, which reach OnSilentParamChange only.
    static constexpr uint32_t kSilentChangeSource = ChangeSource::kNotifyOnly;

    GuiParamController(IParamManager& inManager, int32_t inParamId);
    ~GuiParamController() override;

    void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                  uint32_t inChangeSource) override;

    IParamManager& GetParamManager() const { return mManager; }
    int32_t GetParamId() const { return mParamId; }
    uint32_t GetChangeSource() const { return mChangeSource; }

protected:
    virtual void OnParamChange(const ParamValue& inValue, uint32_t inChangeSource) = 0;
    virtual void OnSilentParamChange(const ParamValue& inValue) {}

private:
    IParamManager& mManager;
    int32_t mParamId;
    uint32_t mChangeSource;
};
} // namespace Talvesk::WrapperLib
