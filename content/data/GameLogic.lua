-- The game's rules, run in each level's script state before the level's own script. The program calls the
-- functions below by name; the level script (maps/<name>.lua) describes its level with StoryLevel or
-- SurvivalLevel (logic/levels.lua). Only the base, math and table libraries are used.

require('logic/catalogue.lua')
require('logic/entities.lua')
require('logic/weapons.lua')
require('logic/perks.lua')
require('logic/progress.lua')
require('logic/levels.lua')

-- Steering and shot numbers of the fixed step (per step of 1/60 s).
Steering = {
    shotAvoidanceRadius = 60,
    obstacleRadius = 40, obstacleStrength = 1.5,
    friendRadius = 24, friendStrength = 0.6, ramRadius = 26, ramStrength = 4,
    biteRadius = 12,
}
-- The rocket's blast: start radius, damage, growth per second, duration, blast radius, push; then the hit radius
-- of every shot (from the shot's centre to the monster's: the monster's own radius of 10 and the shot's) and the
-- damage factor on rolling squeezers, which shrug off half of it.
ShotPass = { hitRadius = 20, rocket = { 0.2, 2.5, 300, 0.35, 80, 350 }, rollingFactor = 0.5 }

-- The fish that bursts when it dies: start radius, damage, growth per second, duration, blast radius, push.
function CheckSelfExplosion()
    return 0.2, 1.0, 250, 0.35, 70, 300
end

-- Sounds by their names in Sfx, at a world point or plain; silent without the audio manager.
local function SoundId(name)
    return AudioManager and Sfx and Sfx[name]
end

function PlaySound(name, x, y)
    local id = SoundId(name)
    if not id then return end
    if x then AudioManager:Play(id, x, y) else AudioManager:Play(id) end
end

function PlayLoopedSound(name)
    local id = SoundId(name)
    if id then AudioManager:PlayLooped(id) end
end

function StopLoopedSound(name)
    local id = SoundId(name)
    if id then AudioManager:StopLooped(id) end
end

-- The fixed step. The grid is built, then read by the avoidance passes; the ram pass takes the monsters out of it
-- and the steering pass moves everything (and calls "Shot"); the player's weapon fires; the grid is built again
-- from the new places for the bolts and the shots; then the bites (which take the player out), the blood under
-- the blasts and the reaping. Last the view goes where the player went, before the frame is drawn.
function Tick()
    local r = Steering
    ShotManager:ElectricityStep()
    GameManager:FillSegmentTable()
    GameManager:CalculateShotAvoidance(r.shotAvoidanceRadius)
    GameManager:CalculateObstacles(r.obstacleRadius, r.obstacleStrength)
    GameManager:CalculateAvoidanceAndRam(r.friendRadius, r.friendStrength, r.ramRadius, r.ramStrength)
    EntityManager:UpdateBehaviors()
    if CurrentLevel then UpdateWeapons() end
    GameManager:FillSegmentTable()
    ShotManager:ElectricitySpawn()
    local rocket = ShotPass.rocket
    GameManager:ProcessShots(ShotPass.hitRadius, rocket[1], rocket[2], rocket[3], rocket[4], rocket[5], rocket[6],
                             ShotPass.rollingFactor)
    GameManager:MonstersEatPlayer(r.biteRadius)
    GameManager:ProcessExplosions()
    EntityManager:GrimReaper()
    LevelStep()
    FollowPlayer()
end

-- The nuke's strike holds the waves until its flash is over.
function PauseLevelTick(paused)
    LevelPaused = paused and true or false
end

function SetMapSize(width, height)
    MapW, MapH = width, height
end

-- A throwing fish spits glop along (dx, dy); the first argument is always 12.
function EntityFireWeapon(weapon, fish, dx, dy)
    local x, y = fish:GetPos()
    ShotManager:Add(fish, x, y, dx, dy, 4, 1.0, 0.5, ShotType.FishGlop, 80, 2)
    PlaySound('SFX_SPIT', x, y)
end

-- A shooting hound's shell falls on the marked point; it hurts through its blast only.
function HoundShot(x, y)
    ShotManager:Add(nil, x, y, 0, 1, 0, 1, 0, ShotType.HoundShot, 120, 1)
end

-- Debug: a random monster under the pointer.
function SpawnEntity(what, x, y)
    EntityManager:Add(x, y, MonsterTypes[math.random(#MonsterTypes)])
end

-- Debug ("win" on the console): the level ends as won.
function GameWon()
    if CurrentLevel and not Ended then EndLevel(false) end
end

Kills, Ticks = 0, 0
ResetPerks()
