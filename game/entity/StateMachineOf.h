#pragma once
// StateMachineOf<Owner, Name>: named states, a stack whose top is the current state, and a queue of commands
// (change, push, pop, pop all) carried out at the start of the owner's next step.
//
// States never switch directly: they ask for a change by name and the change is queued, so a change asked in
// step n runs in the Update of step n + 1, before that step's state update. Each command waits its delay in
// whole milliseconds: it runs in the first Update whose elapsed time exceeds what is left of it (so nothing runs
// in a step of 0 ms). A command queued while another is carried out (an OnEnter that changes state at once) is
// reached in the same walk.
//
// The machine does not own its states: its owner registers them and deletes them. Same thread as the owner.

#include "game/entity/State.h"

#include <list>
#include <map>
#include <vector>

namespace KrellixAI {

template <class Owner, class Name>
class StateMachineOf {
public:
    using StateType = State<Owner, Name>;

    enum CommandKind {
        Change = 0,
        Push = 1,
        Pop = 2,
        PopAll = 3,
    };

    explicit StateMachineOf(const Name& initial) : currentName(initial), initialName(initial) {}
    StateMachineOf(const StateMachineOf&) = delete;
    StateMachineOf& operator=(const StateMachineOf&) = delete;

    // False, keeping the first, when the name is taken.
    bool RegisterState(const Name& name, StateType* state) { return states.emplace(name, state).second; }

    // Queues a change to a registered state; an unknown name is ignored.
    void ChangeState(const Name& name) { Queue(Change, name, 0); }
    void PushState(const Name& name) { Queue(Push, name, 0); }
    void PopState() { commands.push_back(Command{Pop, nullptr, Name(), 0}); }
    void PopAllStates() { commands.push_back(Command{PopAll, nullptr, Name(), 0}); }
    // Any command kind with a delay in milliseconds; an unknown name queues nothing for a change or a push.
    void Queue(int kind, const Name& name, int delayMs) {
        StateType* state = nullptr;
        if (kind == Change || kind == Push) {
            auto found = states.find(name);
            if (found == states.end())
                return;
            state = found->second;
        }
        commands.push_back(Command{kind, state, name, delayMs});
    }

    // Carries out the due commands; the owner calls it each step before its states' updates.
    void Update(Owner* owner, unsigned elapsedMs) {
        for (auto it = commands.begin(); it != commands.end();) {
            if (elapsedMs > static_cast<unsigned>(it->delay)) {
                Carry(owner, *it);
                it = commands.erase(it);
            } else {
                it->delay -= static_cast<int>(elapsedMs);
                ++it;
            }
        }
    }

    // The top state's Update, then UpdatePaused for every state below it, top to bottom.
    void UpdateStates(Owner* owner, unsigned elapsedMs) {
        if (stack.empty())
            return;
        stack.back()->Update(owner, this, elapsedMs);
        // The top's update may queue commands but never changes the stack itself.
        for (auto it = std::next(stack.rbegin()); it != stack.rend(); ++it)
            (*it)->UpdatePaused(owner, this, elapsedMs);
    }

    void DoChange(Owner* owner, StateType* state, const Name& name) {
        if (!stack.empty()) {
            stack.back()->OnExit(owner, this, name);
            stack.pop_back();
        }
        Name previous = currentName;
        currentName = name;
        state->OnEnter(owner, this, previous);
        stack.push_back(state);
    }

    void DoPush(Owner* owner, StateType* state, const Name& name) {
        if (!stack.empty())
            stack.back()->OnPause(owner, this, name);
        Name previous = currentName;
        currentName = name;
        state->OnEnter(owner, this, previous);
        stack.push_back(state);
    }

    void DoPop(Owner* owner) {
        if (stack.empty())
            return;
        StateType* popped = stack.back();
        stack.pop_back();
        Name next = stack.empty() ? initialName : NameOf(stack.back());
        popped->OnExit(owner, this, next);
        Name previous = currentName;
        currentName = next;
        if (!stack.empty())
            stack.back()->OnResume(owner, this, previous);
    }

    const Name& GetCurrentName() const { return currentName; }
    StateType* GetCurrentState() const { return stack.empty() ? nullptr : stack.back(); }
    std::size_t GetStackSize() const { return stack.size(); }
    std::size_t GetQueuedCount() const { return commands.size(); }
    // The registered states, for their owner to delete.
    const std::map<Name, StateType*>& GetStates() const { return states; }

private:
    struct Command {
        int kind;
        StateType* state;
        Name name;
        int delay;
    };

    void Carry(Owner* owner, const Command& command) {
        switch (command.kind) {
        case Change:
            DoChange(owner, command.state, command.name);
            break;
        case Push:
            DoPush(owner, command.state, command.name);
            break;
        case Pop:
            DoPop(owner);
            break;
        case PopAll:
            while (!stack.empty())
                DoPop(owner);
            break;
        default:
            break;
        }
    }

    Name NameOf(StateType* state) const {
        for (const auto& entry : states) {
            if (entry.second == state)
                return entry.first;
        }
        return initialName;
    }

    // What every step reads (the stack's top, the queued commands) first, beside the owner's hot fields.
    std::vector<StateType*> stack;   // a vector: its top is one load away, read by every entity every step
    std::list<Command> commands;
    std::map<Name, StateType*> states;
    Name currentName;
    Name initialName;
};

} // namespace KrellixAI
