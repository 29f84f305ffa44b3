-- The free cash of the main menu. The program's timer keeps the schedule against network time only, so that
-- setting the device clock forward gains nothing: without a trusted time nothing is claimable. Claiming pays the
-- amount into the shop's cash, asks the timer for the next free cash and saves at once, so a crash cannot hand the
-- same cash out twice.

FreeCash = {}

-- What the timer offers now: 'notime' (no trusted network time), 'waiting' with the seconds left and the amount,
-- 'due' with the amount, or 'none' (no schedule to pay out).
function FreeCash.State()
    if not CashTimer or not CashTimer:IsCorrect() then return 'notime', 0, 0 end
    local amount = CashTimer:Cash()
    if amount <= 0 then return 'none', 0, 0 end
    local wait = CashTimer:GetWaitTime()
    if wait > 0 then return 'waiting', wait, amount end
    return 'due', 0, amount
end

-- A schedule without an amount (a data reset puts the defaults back over it) starts again from its first stage,
-- so free cash does not stop for good; the next one is then a day away.
function FreeCash.Repair()
    if not CashTimer or not CashTimer:IsCorrect() or CashTimer:Cash() > 0 then return end
    registry:Set('/krellix/freecashstage', 0)
    CashTimer:RequestNext()
    callback:Save()
end

-- Pays the free cash out when it is due; the amount paid, or nil when nothing was claimable.
function FreeCash.Claim()
    local state, _, amount = FreeCash.State()
    if state ~= 'due' then return nil end
    Shop:SetCash(Shop:GetCash() + amount)
    CashTimer:RequestNext()
    callback:Save()
    return amount
end

-- A wait as the countdown shows it, in hours, minutes and seconds: "07:59:12", "72:00:00".
function FreeCash.Countdown(seconds)
    seconds = math.max(0, math.floor(seconds))
    return string.format('%02d:%02d:%02d', math.floor(seconds / 3600), math.floor(seconds % 3600 / 60), seconds % 60)
end

-- The line the main menu shows for a state (see State): nothing without a trusted time, as there is nothing to
-- promise yet.
function FreeCash.Text(state, wait, amount)
    if state == 'waiting' then return 'free cash: ' .. amount .. ' in ' .. FreeCash.Countdown(wait) end
    if state == 'due' then return 'free cash: ' .. amount .. ' is waiting for you!' end
    return ''
end
