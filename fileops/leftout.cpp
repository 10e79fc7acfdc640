/*
 * Words the questions and reports about entries skipped while the lists were built, and about
 * sources that changed during a move. The lists are only read: AskAboutLeftOut turns the answers
 * into go or stop, and the Report functions state the outcome afterwards. One path is named within
 * the sentence, several go through PathLines. The final report reads the same lists as the
 * question, so they must not be cleared before it.
 */
#include "fileops/leftout.h"

#include "fileops/oplists.h"

namespace {

// A box shows at most this many paths; a list of thousands would not fit
// on any screen.
constexpr std::size_t kListed = 20;

// Every line starts with its own line break, so the result joins straight onto a sentence, and a
// caller adding more text supplies the next break. With 25 paths it shows 20 and "and 5 more";
// with exactly 20 there is no closing line.
std::string PathLines(const std::vector<std::string>& paths)
{
    std::string text;
    for (std::size_t i = 0; i < paths.size() && i < kListed; ++i)
        text += "\n    " + paths[i];
    if (paths.size() > kListed)
        text += "\n    and " + std::to_string(paths.size() - kListed) + " more";
    return text;
}

// The question and the later report share a caption, so the user can connect the two.
constexpr const char* kUnreadableCaption = "Can't Read Directory";
constexpr const char* kUnusableCaption = "Can't Use Name";

}  // namespace

bool AskAboutLeftOut(ASKER& asker, const OPLISTS& lists)
{
    const std::vector<std::string>& OpUnreadableDirs = lists.OpUnreadableDirs;
    const std::vector<std::string>& OpUnusableNames = lists.OpUnusableNames;
    const ULONG style = MB_YESNO | MB_ICONEXCLAMATION;
    if (OpUnreadableDirs.size() == 1) {
        // Any answer but Yes returns at once, so the question about names is not asked after a
        // refusal here.
        if (Ask(asker,
                        "Can't read directory " + OpUnreadableDirs[0] + ". Its contents will be left out. Continue?",
                        kUnreadableCaption, style) != MBID_YES)
            return false;
    } else if (!OpUnreadableDirs.empty()) {
        if (Ask(asker,
                        "Can't read these directories. Their contents will be left out:"
                            + PathLines(OpUnreadableDirs) + "\nContinue?",
                        kUnreadableCaption, style) != MBID_YES)
            return false;
    }
    // Reached when no directory was unreadable or the user agreed to go on; with both kinds
    // present, two boxes appear in turn.
    if (OpUnusableNames.size() == 1) {
        if (Ask(asker,
                        "The name " + OpUnusableNames[0]
                            + " holds a backslash, which no path here can name. It will be left out. Continue?",
                        kUnusableCaption, style) != MBID_YES)
            return false;
    } else if (!OpUnusableNames.empty()) {
        if (Ask(asker,
                        "These names hold a backslash, which no path here can name. They will be left out:"
                            + PathLines(OpUnusableNames) + "\nContinue?",
                        kUnusableCaption, style) != MBID_YES)
            return false;
    }
    return true;
}

std::string LeftOutUnreadableText(const std::vector<std::string>& unreadableDirs)
{
    // An empty text means there is nothing to report, so a caller can test the text instead of the
    // list.
    if (unreadableDirs.empty())
        return {};
    if (unreadableDirs.size() == 1)
        return "The contents of directory " + unreadableDirs[0] + " were left out: it can't be read.";
    return "The contents of these directories were left out: they can't be read." + PathLines(unreadableDirs);
}

std::string LeftOutUnusableText(const std::vector<std::string>& unusableNames)
{
    if (unusableNames.empty())
        return {};
    if (unusableNames.size() == 1)
        return "The name " + unusableNames[0] + " holds a backslash and was left out.";
    return "These names hold a backslash and were left out:" + PathLines(unusableNames);
}

std::string ChangedSourcesText(const std::vector<std::string>& changedSources, const std::string& targetDir)
{
    if (changedSources.empty())
        return {};
    // ReportChangedSources passes no directory and gets "its copy stays at the target"; a caller
    // that names one gets "in" and that directory.
    const std::string where = targetDir.empty() ? std::string("at the target") : "in " + targetDir;
    if (changedSources.size() == 1)
        return "The file " + changedSources[0] + " changed while it was being moved. It stays where it was, and its copy "
               "stays " + where + "; compare them before you remove either.";
    return "These files changed while they were being moved. Each stays where it was, and its copy stays " + where
           + "; compare them before you remove either:" + PathLines(changedSources);
}

void ReportChangedSources(ASKER& asker, const std::vector<std::string>& changedSources)
{
    // Without this test an empty list would bring up a box with no text.
    if (!changedSources.empty())
        Ask(asker, ChangedSourcesText(changedSources, ""), "Changed During Move", MB_OK | MB_ICONEXCLAMATION);
}

void ReportLeftOut(ASKER& asker, const OPLISTS& lists)
{
    // Only OK is offered and the answer is ignored, since the operation is already over.
    // Directories come before names, as in the questions.
    const ULONG style = MB_OK | MB_ICONEXCLAMATION;
    if (!lists.OpUnreadableDirs.empty())
        Ask(asker, LeftOutUnreadableText(lists.OpUnreadableDirs), kUnreadableCaption, style);
    if (!lists.OpUnusableNames.empty())
        Ask(asker, LeftOutUnusableText(lists.OpUnusableNames), kUnusableCaption, style);
}
