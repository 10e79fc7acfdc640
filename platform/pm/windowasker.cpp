/*
 * Carries a worker's question to the window thread and its answer back: Ask files a record on its
 * own stack under a number and posts that number, AnswerPosted shows the box and fills the record,
 * and lock_ guards the table, the records and the abandoned flag.
 */
#include "platform/pm/windowasker.h"

WINDOWASKER::WINDOWASKER(HWND hwndHost, HWND hwndOwner)
    : hwndHost_(hwndHost), hwndOwner_(hwndOwner), windowThread_(std::this_thread::get_id())
{
}

WINDOWASKER::~WINDOWASKER()
{
    Abandon();
}

ULONG WINDOWASKER::Show(const QUESTION& question)
{
    if (beforeBox_)
        beforeBox_();
    return WinMessageBox(HWND_DESKTOP, hwndOwner_, question.text, question.caption, 0, question.flStyle);
}

ULONG WINDOWASKER::Ask(const QUESTION& question)
{
    if (std::this_thread::get_id() == windowThread_)
        return Show(question);
    PENDING pending{question};
    std::unique_lock guard(lock_);
    if (abandoned_)
        return MBID_CANCEL;
    // A number, not the address, travels: a message delivered after its
    // asker stopped waiting finds nothing and shows nothing.
    const std::uintptr_t number = nextNumber_++;
    pending_.emplace(number, &pending);
    guard.unlock();
    const bool posted = WinPostMsg(hwndHost_, WM_ASKQUESTION, reinterpret_cast<MPARAM>(number), nullptr);
    guard.lock();
    // An answer given before the lock is retaken is not missed, since the condition is tested
    // before sleeping; a failed post skips the wait and yields Cancel.
    if (posted)
        answered_.wait(guard, [&] { return pending.answered || abandoned_; });
    // Must happen under the lock before pending leaves the stack, as AnswerPosted writes through
    // this pointer.
    pending_.erase(number);
    return pending.answered ? pending.answer : MBID_CANCEL;
}

void WINDOWASKER::AnswerPosted(MPARAM mp1)
{
    const auto number = reinterpret_cast<std::uintptr_t>(mp1);
    QUESTION question;
    {
        std::lock_guard guard(lock_);
        const auto it = pending_.find(number);
        if (it == pending_.end())
            return;
        question = it->second->question;
    }
    // The lock is free here because the box dispatches messages while open, and another
    // WM_ASKQUESTION would lock it again on this thread.
    const ULONG answer = Show(question);
    {
        std::lock_guard guard(lock_);
        // Abandon may have released the asker while the box was open, so the earlier iterator
        // cannot be reused.
        const auto it = pending_.find(number);
        if (it == pending_.end())
            return;
        it->second->answer = answer;
        it->second->answered = true;
    }
    // Workers share one condition variable, so all wake and each checks its own record.
    answered_.notify_all();
}

void WINDOWASKER::Abandon()
{
    {
        std::lock_guard guard(lock_);
        abandoned_ = true;
    }
    answered_.notify_all();
}
