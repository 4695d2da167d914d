/*
 * Reads a modulation grid from XML and turns its row selections, column selections and cell
 * amounts into engine amount parameters. Create builds the lookups from amount parameter to cell
 * and back, and the constructor registers the object for the selectors and amounts. From then on a
 * user edit updates just the pairs it touches, while a preset change rebuilds them all. mSources
 * and mDestinations cache the decoded selections and must be up to date before UpdateEngineAmount
 * sums the cells. An engine amount of 0.5 is what a sum of zero gives.
 */
#include "wrapperlib/src/actions/ModMatrixManager.h"

#include <algorithm>
#include <cmath>

#include "basictools/exception/CException.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/actions/IActionController.h"

namespace Talvesk::WrapperLib
{
namespace
{
using Node = rapidxml::xml_node<char>;
using namespace ActionReading;

// Doubles as the highest 32-bit parameter identifier. Create compares against it in 64 bits,
// because 65536 sources times 65536 destinations would wrap to 0 in 32 bits and pass.
constexpr uint32_t kModMatrixManagerMaxCount = 0xFFFFFFFFu;

uint32_t ResolveChild(const Node& inNode, const char* inChild, const ParamIdResolver& inResolver)
{
    const Node* child = inNode.first_node(inChild);
    if (child == nullptr)
        THROW_EXCEPTION("[ModMatrixManager] node " << inChild << " missing");
    return inResolver(RequiredText(child, "param", nullptr));
}
} // namespace

ModMatrixManager* ModMatrixManager::Create(const rapidxml::xml_node<char>& inNode,
                                           ParamIdResolver inResolver,
                                           IActionController* inController,
                                           JuceTalveskLib::BasicShared* inShared)
{
    Grid grid;
    grid.mRows = RequiredUnsigned(&inNode, "nb-rows", inShared, kModMatrixManagerMaxCount);
    grid.mColumns = RequiredUnsigned(&inNode, "nb-cols", inShared, kModMatrixManagerMaxCount);
    grid.mEngineSources =
        RequiredUnsigned(&inNode, "engine-src", inShared, kModMatrixManagerMaxCount);
    grid.mEngineDestinations =
        RequiredUnsigned(&inNode, "engine-dest", inShared, kModMatrixManagerMaxCount);
    // Just the first identifier of each block is declared; the rest are taken to follow it without
    // gaps.
    grid.mFirstEngineAmount = ResolveChild(inNode, "first_amount", inResolver);
    grid.mFirstGuiSource = ResolveChild(inNode, "first_gui_src", inResolver);
    grid.mFirstGuiDestination = ResolveChild(inNode, "first_gui_dest", inResolver);
    if (inNode.first_node("gui_amounts") == nullptr)
        THROW_EXCEPTION("[ModMatrixManager] must declare at least one gui_amounts node");
    // The engine amounts and the selector runs must stay within identifiers.
    if (uint64_t{grid.mEngineSources} * grid.mEngineDestinations > kModMatrixManagerMaxCount ||
        uint64_t{grid.mRows} > kModMatrixManagerMaxCount - uint64_t{grid.mFirstGuiSource} ||
        uint64_t{grid.mColumns} > kModMatrixManagerMaxCount - uint64_t{grid.mFirstGuiDestination})
        THROW_EXCEPTION("[ModMatrixManager] matrix too big");

    CellByAmount cells;
    AmountByCell amounts;
    uint32_t row = 0;
    uint32_t column = 0;
    for (const Node* run = inNode.first_node("gui_amounts"); run != nullptr;
         run = run->next_sibling("gui_amounts"))
    {
        const uint32_t count =
            RequiredUnsigned(run, "nb_amounts", inShared, kModMatrixManagerMaxCount);
        const uint32_t first = inResolver(RequiredText(run, "param", nullptr));
        row = OptionalUnsigned(run, "source_index", inShared, row, kModMatrixManagerMaxCount);
        column = OptionalUnsigned(run, "dest_index", inShared, column, kModMatrixManagerMaxCount);
        for (uint32_t m = 0; m < count; ++m)
        {
            // A cell outside the grid would index beyond the selections.
            if (row >= grid.mRows || column >= grid.mColumns)
                THROW_EXCEPTION("[ModMatrixManager] gui_amounts run leaves the grid at row "
                                << row << ", column " << column);
            // Amounts of a run have consecutive identifiers and fill the grid row by row. With
            // three columns, a run of two from parameter 300 at row 0, column 2 puts 300 in cell 2
            // and 301 at row 1, column 0, which is cell 3. If runs overlap, the later parameter is
            // the one summed for the cell.
            cells[first + m] = {row, column};
            amounts[column + row * grid.mColumns] = first + m;
            if (++column == grid.mColumns)
            {
                column = 0;
                ++row;
            }
        }
        ++row;
    }
    // The caller owns the returned object.
    return new ModMatrixManager(grid, inController, std::move(cells), std::move(amounts));
}

ModMatrixManager::ModMatrixManager(const Grid& inGrid, IActionController* inController,
                                   CellByAmount inCells, AmountByCell inAmounts)
    : mGrid(inGrid), mSources(inGrid.mRows), mDestinations(inGrid.mColumns),
      mCellByAmount(std::move(inCells)), mAmountByCell(std::move(inAmounts)),
      mController(inController)
{
    if (mController)
    {
        auto& params = mController->GetParamManager();
        for (uint32_t r = 0; r < mGrid.mRows; ++r)
            params.RegisterController(mGrid.mFirstGuiSource + r, *this);
        for (uint32_t c = 0; c < mGrid.mColumns; ++c)
            params.RegisterController(mGrid.mFirstGuiDestination + c, *this);
        for (const auto& entry : mCellByAmount)
            params.RegisterController(entry.first, *this);
        mPresetManager = mController->GetPresetManager();
        if (mPresetManager)
            mPresetManager->AddListener(this);
        // Engine amounts are computed from the grid, so a preset that also saved them would hold a
        // second, possibly conflicting copy.
        for (uint32_t d = 0; d < mGrid.mEngineDestinations; ++d)
            for (uint32_t s = 0; s < mGrid.mEngineSources; ++s)
                if (params.GetDescriptor(GetEngineAmountParamId(s, d)).HasFlag(kParamSavedInPreset))
                {
                    // The destructor does not run when a constructor throws, so the listener has
                    // to be removed here or the preset manager would keep a dangling pointer.
                    if (mPresetManager)
                        mPresetManager->RemoveListener(this);
                    mPresetManager = nullptr;
                    THROW_EXCEPTION("[ModMatrixManager] engine amounts parameter must not be saved "
                                    "in preset. Use notsedmodified=1");
                }
    }
    // Set last, so that a notification arriving during construction is ignored.
    mConstructed = true;
}

ModMatrixManager::~ModMatrixManager()
{
    // Uses the pointer remembered at construction, so the preset manager has to outlive this
    // object.
    if (mPresetManager)
        mPresetManager->RemoveListener(this);
}

uint32_t ModMatrixManager::GetEngineAmountParamId(uint32_t inSource, uint32_t inDestination) const
{
    if (inSource >= mGrid.mEngineSources)
        THROW_EXCEPTION("[ModMatrixManager] out of range src index.");
    if (inDestination >= mGrid.mEngineDestinations)
        THROW_EXCEPTION("[ModMatrixManager] out of range dest index.");
    // The sources of one destination lie side by side: with 8 sources and a first identifier of
    // 100, source 2 of destination 3 is 100 + 3 * 8 + 2 = 126.
    return mGrid.mFirstEngineAmount + inDestination * mGrid.mEngineSources + inSource;
}

ModMatrixManager::Selection ModMatrixManager::Decode(float inValue, uint32_t inChoices)
{
    // The range 0 to 1 is split into one step for "nothing selected" plus one per choice. With 4
    // choices, 0.1 scales to 0.5 and selects nothing, 0.5 scales to 2.5 and gives index 1, and 1.0
    // scales to 5, is clamped to 4 and gives index 3. NaN selects nothing.
    const double scaled = (static_cast<double>(inChoices) + 1.0) * static_cast<double>(inValue);
    const double k =
        std::isnan(scaled) ? 0.0 : std::clamp(std::trunc(scaled), 0.0, double(inChoices));
    if (k <= 0.0)
        return {};
    return {static_cast<int32_t>(k) - 1, true};
}

void ModMatrixManager::ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                                uint32_t inChangeSource)
{
    if (!mConstructed || !mController || !IsUserEdit(*mController, inChangeSource))
        return;
    const float value = inValue.IsFloat() ? inValue.GetFloat() : 0.f;
    // The subtraction is unsigned, so an identifier below the first one wraps to a huge number and
    // fails the comparison; one test covers both ends. For a cell amount the passed value is not
    // used, since UpdateEngineAmount reads the parameter manager.
    if (inParamId - mGrid.mFirstGuiSource < mGrid.mRows)
        SetGuiSource(inParamId - mGrid.mFirstGuiSource, value);
    else if (inParamId - mGrid.mFirstGuiDestination < mGrid.mColumns)
        SetGuiDestination(inParamId - mGrid.mFirstGuiDestination, value);
    else if (const auto it = mCellByAmount.find(inParamId); it != mCellByAmount.end())
        UpdateEngineAmount(it->second.first, it->second.second);
}

// Needs a controller, which the public entry points check. A negative index becomes a huge
// unsigned one and makes GetEngineAmountParamId throw.
void ModMatrixManager::SetEngineAmount(int32_t inSource, int32_t inDestination, float inValue)
{
    mController->GetParamManager().SetParamValue(
        ChangeSource::kProgram,
        GetEngineAmountParamId(static_cast<uint32_t>(inSource),
                               static_cast<uint32_t>(inDestination)),
        ParamValue(inValue));
}

void ModMatrixManager::SetGuiSource(uint32_t inRow, float inValue)
{
    const Selection old = mSources[inRow];
    mSources[inRow] = Decode(inValue, mGrid.mEngineSources);
    // Counted after the row has its new selection, so zero means that no row uses the old source
    // any more and its pairs go back to 0.5. Otherwise they are summed again without this row: if
    // rows 0 and 1 share a source with mapped amounts 0.3 and 0.2, the engine holds 0.75, and
    // moving row 0 away leaves (0.2 + 1) / 2 = 0.6.
    const auto same = std::count(mSources.begin(), mSources.end(), old);
    for (uint32_t c = 0; c < mGrid.mColumns; ++c)
    {
        if (!mDestinations[c].mValid)
            continue;
        if (old.mValid)
        {
            if (same == 0)
                SetEngineAmount(old.mIndex, mDestinations[c].mIndex, 0.5f);
            else
                for (uint32_t j = 0; j < mGrid.mRows; ++j)
                    if (mSources[j].mValid && mSources[j].mIndex == old.mIndex)
                        UpdateEngineAmount(j, c);
        }
        if (mSources[inRow].mValid)
            UpdateEngineAmount(inRow, c);
    }
}

void ModMatrixManager::SetGuiDestination(uint32_t inColumn, float inValue)
{
    const Selection old = mDestinations[inColumn];
    mDestinations[inColumn] = Decode(inValue, mGrid.mEngineDestinations);
    // Same scheme as SetGuiSource with the roles swapped: the count decides whether the old
    // destination is reset or summed again for each row that has a source.
    const auto same = std::count(mDestinations.begin(), mDestinations.end(), old);
    for (uint32_t r = 0; r < mGrid.mRows; ++r)
    {
        if (!mSources[r].mValid)
            continue;
        if (old.mValid)
        {
            if (same == 0)
                SetEngineAmount(mSources[r].mIndex, old.mIndex, 0.5f);
            else
                for (uint32_t j = 0; j < mGrid.mColumns; ++j)
                    if (mDestinations[j].mValid && mDestinations[j].mIndex == old.mIndex)
                        UpdateEngineAmount(r, j);
        }
        if (mDestinations[inColumn].mValid)
            UpdateEngineAmount(r, inColumn);
    }
}

// Sums from scratch instead of applying a difference, so repeated calls for one pair give the same
// result and their order does not matter.
void ModMatrixManager::UpdateEngineAmount(uint32_t inRow, uint32_t inColumn)
{
    const Selection source = mSources[inRow];
    const Selection destination = mDestinations[inColumn];
    if (!source.mValid || !destination.mValid)
        return;
    auto& params = mController->GetParamManager();
    double sum = 0.0;
    for (uint32_t i = 0; i < mGrid.mRows; ++i)
    {
        if (!(mSources[i] == source))
            continue;
        for (uint32_t j = 0; j < mGrid.mColumns; ++j)
        {
            if (!(mDestinations[j] == destination))
                continue;
            const auto cell = mAmountByCell.find(j + i * mGrid.mColumns);
            // A grid position without an amount parameter adds nothing.
            if (cell == mAmountByCell.end())
                continue;
            sum +=
                static_cast<double>(params.GetDescriptor(cell->second)
                                        .mMapping.ToValue(params.GetParamFloatValue(cell->second)));
        }
    }
    // Maps -1 to 0, 0 to 0.5 and 1 to 1. Larger sums saturate: 0.8 + 0.6 = 1.4 would give 1.2 and
    // is written as 1.
    const double amount = std::clamp((sum + 1.0) * 0.5, 0.0, 1.0);
    SetEngineAmount(source.mIndex, destination.mIndex, static_cast<float>(amount));
}

void ModMatrixManager::OnCurrentPresetChanged()
{
    if (!mController)
        return;
    auto& params = mController->GetParamManager();
    // The last pass writes only pairs the grid selects, so without this reset the other pairs
    // would keep amounts from the previous preset.
    for (uint32_t d = 0; d < mGrid.mEngineDestinations; ++d)
        for (uint32_t s = 0; s < mGrid.mEngineSources; ++s)
            SetEngineAmount(static_cast<int32_t>(s), static_cast<int32_t>(d), 0.5f);
    // Rows and columns are all decoded before the first sum, because one pair can draw on several
    // of them.
    for (uint32_t r = 0; r < mGrid.mRows; ++r)
        mSources[r] =
            Decode(params.GetParamFloatValue(mGrid.mFirstGuiSource + r), mGrid.mEngineSources);
    for (uint32_t c = 0; c < mGrid.mColumns; ++c)
        mDestinations[c] = Decode(params.GetParamFloatValue(mGrid.mFirstGuiDestination + c),
                                  mGrid.mEngineDestinations);
    // Undoes the cell numbering of Create: with three columns, cell 5 is row 1, column 2. A cell
    // exists only inside the grid, so the divisor is not zero here.
    for (const auto& [cell, amount] : mAmountByCell)
        UpdateEngineAmount(cell / mGrid.mColumns, cell % mGrid.mColumns);
}
} // namespace Talvesk::WrapperLib
