-- A survival run's timed analytics event. The program starts it when the survival map sets its type, under the
-- label of that type; the in-game menu ends it when the run ends: at the run's summary (a run ends only with the
-- player's death), or when the player leaves the level from the pause page (restart or quit). Once per level: the
-- in-game menu's state lives as long as its level.

SurvivalRun = {}

-- The labels the program starts, by the survival world the map's type writes to '/internal/survivalworld'; the
-- ice world starts none.
local LABELS = { [1] = 'Survival Moon', [2] = 'Survival Mars', [3] = 'Survival UFO' }
local ended = false

function SurvivalRun.End()
    if ended or (registry:Get('/internal/storylevel') or 0) ~= 0 then return end
    ended = true
    local label = LABELS[registry:Get('/internal/survivalworld')]
    if label then callback:EndEvent(label) end
end
