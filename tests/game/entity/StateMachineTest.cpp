/*
 * Drives a StateMachine by short text scripts and compares what its states were told, and in what
 * order, with an expected log. Machine turns each word of a script into a call on the machine, and
 * the three Recorder states it registers append their callbacks to one shared vector, which Join
 * flattens to a single string for comparison. Changes, pushes and pops are only queued when asked,
 * so nothing reaches the log until a step runs. Each step first lets the machine work through its
 * queue and then updates the current state and the paused ones below it.
 */
#include "game/entity/Entity.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace KrellixAI;

using KrellixAI::Entity;
using KrellixAI::EntityState;
using KrellixAI::StateMachine;

namespace {

// A state that writes every call into a shared log as "name.operation(argument)".
class Recorder : public EntityState {
public:
    // The sink is borrowed, not owned: it must outlive every callback made on this state.
    Recorder(const char* stateName, std::vector<std::string>* sink) : name(stateName), log(sink) {}
    void OnEnter(Entity*, StateMachine* machine, const Vorn::NarrowString& previous) override {
        log->push_back(name + ".enter(" + previous + ")");
        // With changeOnEnter set, entering this state asks for another change while the machine is
        // still carrying out the first one. The name is not cleared afterwards, so each later
        // entry asks again.
        if (!changeOnEnter.empty())
            machine->ChangeState(changeOnEnter);
    }
    void Update(Entity*, StateMachine*, unsigned elapsed) override {
        log->push_back(name + ".update(" + std::to_string(elapsed) + ")");
    }
    void OnExit(Entity*, StateMachine*, const Vorn::NarrowString& next) override {
        log->push_back(name + ".exit(" + next + ")");
    }
    void OnPause(Entity*, StateMachine*, const Vorn::NarrowString& pushed) override {
        log->push_back(name + ".pause(" + pushed + ")");
    }
    void OnResume(Entity*, StateMachine*, const Vorn::NarrowString& popped) override {
        log->push_back(name + ".resume(" + popped + ")");
    }
    void UpdatePaused(Entity*, StateMachine*, unsigned elapsed) override {
        log->push_back(name + ".paused(" + std::to_string(elapsed) + ")");
    }

    std::string name;
    std::string changeOnEnter;
    std::vector<std::string>* log;
};

// Puts a space between parts but none at the ends, so an empty log gives an empty string, which is
// what the cases with no callbacks expect.
std::string Join(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : " ") + part;
    return text;
}

// Runs a script of commands on a machine with the states A, B and C: "change X", "push X", "pop", "popall",
// "delay X ms" (a change with a delay), "step ms" (Update then the states' updates, as an entity step does).
struct Machine {
    // Declared before the recorders, which keep its address. For that reason a Machine must stay
    // where it was built: a copy's recorders would still write to the first one's log.
    std::vector<std::string> log;
    Entity owner;
    // Starts with the idle name current but no state on the stack, so a first change to A logs
    // A.enter(EntityIdle) with no exit before it.
    StateMachine machine{EntityState::STATE_ID_IDLE};
    Recorder a{"A", &log}, b{"B", &log}, c{"C", &log};

    Machine() {
        machine.RegisterState("A", &a);
        machine.RegisterState("B", &b);
        machine.RegisterState("C", &c);
    }
    void Do(const std::string& script) {
        std::istringstream in(script);
        std::string word;
        while (in >> word) {
            std::string name;
            // The argument is read inside the condition. If it is missing, the stream fails, no
            // later branch matches and the loop ends without a call.
            if (word == "change" && in >> name)
                machine.ChangeState(name);
            else if (word == "push" && in >> name)
                machine.PushState(name);
            else if (word == "pop")
                machine.PopState();
            else if (word == "popall")
                machine.PopAllStates();
            else if (int ms; word == "delay" && in >> name >> ms)
                machine.Queue(StateMachine::Change, name, ms);
            else if (unsigned ms; word == "step" && in >> ms) {
                // This order matters: Update carries out the queued operations, so a state entered
                // in a step also gets its first update in that step. Swapped, "change A step 16"
                // would log the entry alone.
                machine.Update(&owner, ms);
                machine.UpdateStates(&owner, ms);
            }
        }
    }
};

} // namespace

// The stack size counts paused states too: after A, B and C are stacked and C is popped, B is
// current and the size is 2. Updates go from the top down, so the paused calls follow the current
// state's update, B before A.
TEST(StateMachine, CommandSequencesLeaveTheStatesTheyShould) {
    struct Case {
        const char* script;
        const char* log;
        const char* current;
        std::size_t stack;
    } cases[] = {
        {"change A", "", "EntityIdle", 0},
        {"change A step 16", "A.enter(EntityIdle) A.update(16)", "A", 1},
        // Two changes queued before a step both run in it, in order.
        {"change A change B step 16", "A.enter(EntityIdle) A.exit(B) B.enter(A) B.update(16)", "B", 1},
        // A step of 0 ms carries out nothing; the next one does.
        {"change A step 0 step 16", "A.enter(EntityIdle) A.update(16)", "A", 1},
        // A delay of 20 ms with 16 ms steps: 4 left after one step, carried out in the second.
        {"delay A 20 step 16 step 16", "A.enter(EntityIdle) A.update(16)", "A", 1},
        {"change A change Nowhere step 16", "A.enter(EntityIdle) A.update(16)", "A", 1},
        {"change A push B step 16", "A.enter(EntityIdle) A.pause(B) B.enter(A) B.update(16) A.paused(16)", "B", 2},
        {"change A push B pop step 16",
         "A.enter(EntityIdle) A.pause(B) B.enter(A) B.exit(A) A.resume(B) A.update(16)", "A", 1},
        // Popping the only state brings the initial name back.
        {"change A pop step 16", "A.enter(EntityIdle) A.exit(EntityIdle)", "EntityIdle", 0},
        {"pop step 16", "", "EntityIdle", 0},
        {"push A push B popall step 16",
         "A.enter(EntityIdle) A.pause(B) B.enter(A) B.exit(A) A.resume(B) A.exit(EntityIdle)", "EntityIdle", 0},
        {"change A push B push C step 16 pop step 16",
         "A.enter(EntityIdle) A.pause(B) B.enter(A) B.pause(C) C.enter(B) C.update(16) B.paused(16) A.paused(16) "
         "C.exit(B) B.resume(C) B.update(16) A.paused(16)",
         "B", 2},
    };
    for (const Case& c : cases) {
        Machine run;
        run.Do(c.script);
        EXPECT_EQ(Join(run.log), c.log) << c.script;
        EXPECT_EQ(run.machine.GetCurrentName(), c.current) << c.script;
        EXPECT_EQ(run.machine.GetStackSize(), c.stack) << c.script;
    }
}

// A gets no second update: the queued change replaces it before the states are updated, so the 16
// ms go to B alone.
TEST(StateMachine, ChangeAskedDuringAStepRunsAtTheStartOfTheNextBeforeTheStateUpdates) {
    Machine run;
    run.Do("change A step 16");
    run.machine.ChangeState("B");   // as A's update would
    run.log.clear();
    run.Do("step 16");
    EXPECT_EQ(Join(run.log), "A.exit(B) B.enter(A) B.update(16)");
}

// B is entered before any state is updated, so A is entered and left without ever getting an
// update.
TEST(StateMachine, ChangeAskedInsideOnEnterIsCarriedOutInTheSameWalk) {
    Machine run;
    run.a.changeOnEnter = "B";
    run.Do("change A step 16");
    EXPECT_EQ(Join(run.log), "A.enter(EntityIdle) A.exit(B) B.enter(A) B.update(16)");
}

// The refused state must stay untouched, so it writes to a log of its own, and the current state
// is compared by address because its name alone would not tell the two apart.
TEST(StateMachine, SecondRegistrationOfANameKeepsTheFirstState) {
    Machine run;
    std::vector<std::string> other;
    Recorder impostor("Impostor", &other);
    EXPECT_FALSE(run.machine.RegisterState("A", &impostor));
    run.Do("change A step 16");
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(run.machine.GetCurrentState(), &run.a);
}
