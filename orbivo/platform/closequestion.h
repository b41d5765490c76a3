#pragma once
// A window whose closing asks first (unsaved changes, results still waiting) keeps its close
// event short: the question opens, and the event closes the window only when the answer came at
// once, inside the question's call (a scripted or windowless answer). A later yes closes it
// again, through closeAgain, while the window lives.

#include <functional>
#include <memory>

namespace CloseQuestion {

// `ask` opens the question and runs what it is given on a yes. Returns whether this close event
// may close the window now.
inline bool closesNow(const std::function<void(std::function<void()> yes)> &ask, std::function<void()> closeAgain)
{
    auto asking = std::make_shared<bool>(true);
    auto now = std::make_shared<bool>(false);
    ask([asking, now, closeAgain = std::move(closeAgain)] {
        if (*asking)
            *now = true;
        else
            closeAgain();
    });
    *asking = false;
    return *now;
}

} // namespace CloseQuestion
