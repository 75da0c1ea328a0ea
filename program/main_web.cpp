// The program entry of the browser edition: the page's machine, then the
// game.  The program stays alive between its waits by yielding to the
// browser (ASYNCIFY), so runProgram is the same polling program as on the
// desktop.
#include "history/record.h"
#include "platform/web/web_backend.h"
#include "program/practice.h"
#include "program/program.h"

namespace {

namespace pp = vp::page_practice;

// The practice rounds' facts, kept by the page's report module: asked
// nothing while no practice round is wanted, so that the module is never
// loaded for a game without them.
class PageFacts final : public vp::history::PracticeFacts {
public:
    // The module reads the history while the title and the dialogs run.
    void start() override {
        if (vp::history::switchedOff()) return;
        asked_ = true;
        platform::web::tellReportModule(pp::openQuestion());
    }
    std::vector<vp::history::TaskAsked> due(const std::string& name, std::int16_t maximum) override {
        return pp::dueAnswer(platform::web::askReportModule(pp::dueQuestion(name, maximum)));
    }
    void add(const std::vector<vp::history::Row>& rows) override {
        if (asked_ && !rows.empty()) platform::web::tellReportModule(pp::addQuestion(rows));
    }

protected:
    bool open(std::string& note) override {
        asked_ = true;
        return pp::openAnswer(platform::web::askReportModule(pp::openQuestion()), note);
    }

private:
    bool asked_ = false;
};

}  // namespace

int main() {
    platform::web::start();
    static vp::GameState game;  // the one program-wide record
    PageFacts practice;
    const int code = vp::runProgram(game, practice);
    platform::web::finish(code);
    return code;
}
