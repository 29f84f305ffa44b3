#pragma once
// State<Owner, Name>: one named behaviour of an owner driven by a StateMachine. The machine calls OnEnter when
// the state becomes the top of its stack, Update once per owner step while it is the top, OnExit when it leaves
// the top, OnPause/OnResume when another state is pushed over it or popped from above it, and UpdatePaused once
// per step while it lies below the top. Every operation receives the owner and the machine first.
// Same thread as the owner's step.

namespace KrellixAI {

template <class Owner, class Name>
class StateMachineOf;

template <class Owner, class Name>
class State {
public:
    using Machine = StateMachineOf<Owner, Name>;

    // States are owned by the owner of the machine and deleted through this base.
    virtual ~State() = default;

    virtual void OnEnter(Owner* owner, Machine* machine, const Name& previous) = 0;
    virtual void Update(Owner* owner, Machine* machine, unsigned elapsedMs) = 0;
    virtual void OnExit(Owner* owner, Machine* machine, const Name& next) = 0;
    virtual void OnPause(Owner* owner, Machine* machine, const Name& pushed) = 0;
    virtual void OnResume(Owner* owner, Machine* machine, const Name& popped) = 0;
    virtual void UpdatePaused(Owner* owner, Machine* machine, unsigned elapsedMs) = 0;
};

} // namespace KrellixAI
