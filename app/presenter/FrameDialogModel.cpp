/*
 * Holds the frame dialog's logic apart from its widgets. load reads the document's frame listing,
 * and the keys, read problem and row details all answer from that one listing until it is loaded
 * again. close turns the selected rows into keys and asks closeSelection whether they may close
 * the dialog. outcome adds whether any frames were listed.
 */
#include "app/presenter/FrameDialogModel.h"

#include "messages/WindowTexts.h"

#include <algorithm>
#include <utility>

namespace velmora::app {

namespace {

// None gives an empty string, which the Qt dialog takes as nothing to show.
std::string refusalText(SelectionProblem problem) {
    switch (problem) {
    case SelectionProblem::TooManyFrames:
        return messages::kTooManyFrames;
    case SelectionProblem::NoFrame:
        return messages::kNoFrameSelected;
    case SelectionProblem::None:
        break;
    }
    return {};
}

} // namespace

FrameDialogModel::FrameDialogModel(std::filesystem::path document)
    : document_(std::move(document)) {}

// Must come before the other queries; until then they answer from the listing_ default-constructed
// with the model.
void FrameDialogModel::load() {
    listing_ = FrameListing::load(document_);
}

const std::vector<std::string>& FrameDialogModel::frameKeys() const {
    return listing_.listedKeys();
}

const std::optional<Error>& FrameDialogModel::readProblem() const {
    return listing_.problem();
}

FrameDetails FrameDialogModel::detailsAt(std::size_t row) const {
    const auto& keys = frameKeys();
    // A row past the keys, such as -1 cast to size_t, asks for the details of an empty key.
    return listing_.details(row < keys.size() ? keys[row] : std::string());
}

FrameDialogModel::Verdict
FrameDialogModel::close(const std::vector<std::size_t>& selectedRows) const {
    // The keys in list order, whatever the order in which the lines were selected.
    std::vector<std::size_t> rows = selectedRows;
    std::sort(rows.begin(), rows.end());
    // Selecting a row twice yields its key once, and rows past the list are dropped below.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<std::string> selectedKeys;
    for (const std::size_t row : rows) {
        if (row < frameKeys().size()) {
            selectedKeys.push_back(frameKeys()[row]);
        }
    }
    const FrameSelection selection = closeSelection(selectedKeys);
    return {.valid = selection.closes,
            .keys = selection.resultado,
            .message = refusalText(selection.problem)};
}

FrameDialogOutcome FrameDialogModel::outcome(Verdict verdict) const {
    return {std::move(verdict), !frameKeys().empty(), readProblem()};
}

} // namespace velmora::app
