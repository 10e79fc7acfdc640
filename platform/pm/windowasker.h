// The asker of the window thread: each question becomes the message box of
// its caption, text, buttons and icon, owned by the window that started the
// operation, in the order the operation asks them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/asker.h"
#include "platform/pm/pmwin.h"

// Posted by a worker's question to the window that hosts the operation
// (mp1: the question's number, for WINDOWASKER::AnswerPosted).
constexpr ULONG WM_ASKQUESTION = WM_USER + 20;

class WINDOWASKER final : public ASKER {
public:
    // hwndHost receives WM_ASKQUESTION and hands it to AnswerPosted;
    // hwndOwner owns the boxes (nullptr: the boxes have no owner). Made on
    // the window thread.
    WINDOWASKER(HWND hwndHost, HWND hwndOwner);
    ~WINDOWASKER() override;

    // On the window thread the box is shown at once. From another thread
    // the question travels to the window thread as WM_ASKQUESTION, and the
    // asking thread waits for nothing but its answer.
    ULONG Ask(const QUESTION& question) override;
    // WM_ASKQUESTION, on the window thread: shows the box and hands the
    // answer back. A question nobody waits for any more is not shown.
    void AnswerPosted(MPARAM mp1);
    // Runs on the window thread before each box (the progress line shown
    // is brought up to date, so the user sees what is asked about).
    void SetBeforeBox(std::function<void()> beforeBox) { beforeBox_ = std::move(beforeBox); }
    // No answer will come any more (the host goes): a question waiting, and
    // every later one, is answered Cancel.
    void Abandon();

private:
    struct PENDING {
        QUESTION question;
        bool answered = false;
        ULONG answer = MBID_CANCEL;
    };
    ULONG Show(const QUESTION& question);

    HWND hwndHost_;
    HWND hwndOwner_;
    std::thread::id windowThread_;
    std::function<void()> beforeBox_;
    std::mutex lock_;
    std::condition_variable answered_;
    std::unordered_map<std::uintptr_t, PENDING*> pending_;
    std::uintptr_t nextNumber_ = 1;
    bool abandoned_ = false;
};
