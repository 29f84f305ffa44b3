-- The levels' engine: a level script describes its level as a table and hands it to StoryLevel or SurvivalLevel,
-- which set up the rules, create the player and then play the waves from Tick.
--
-- A story level: { storyLevel = n, mapType = MapType.X, toughness = f, waves = { wave, ... }, gifts = { pickup type names },
-- drops = { pickup type names }, tutorial = 'name' }. A wave is { after = seconds since the previous wave, below = at
-- most this many monsters left alive, groups = { { EntityType.X, count, 'spawn point' }, ... } }: it comes when
-- both hold. The level is won once every wave came and every monster is dead; it is lost when the player dies.
--
-- A survival level: { mapType = MapType.X, spawns = { 'spawn point', ... } }: endless waves that come faster,
-- grow and bring tougher families as the time goes on; it ends only with the player's death.

local STEPS_PER_SECOND = 60
local DEATH_PAUSE = 60           -- steps between the player's death and the summary
local MAX_ALIVE = 70             -- survival never keeps more monsters than this
local PICKUP_LIFETIME = 12
local MOST_IN_GROUP = 200        -- a larger count of a map's group is cut to this
local MOST_LISTED = 50           -- a wave's groups, and a level's gifts, past this many are left out

MapW, MapH = 1280, 960

-- Where a spawn point of the map lies (x, y, radius); the middle of the map when the map has no such point.
function SpawnPoint(name)
    local x, y, r = Map:GetSpawnData(name)
    if not x then return MapW / 2, MapH / 2, 0 end
    return x, y, r
end

-- The player's position, or nil once it is dead or gone.
function PlayerPosition()
    if not Player then return nil end
    local ok, x, y = pcall(Player.GetPos, Player)
    if not ok then
        Player = nil
        return nil
    end
    return x, y
end

-- The player's hit points, or nil once it is gone.
function PlayerHealth()
    if not Player then return nil end
    local ok, hp = pcall(Player.GetHitPoints, Player)
    if not ok then
        Player = nil
        return nil
    end
    return hp
end

-- The view follows the player, centred on it where the map allows: Map:MoveCamera stops it at the map's edges, so
-- a view of any size shows the player and never the void beyond the map.
function FollowPlayer()
    local x, y = PlayerPosition()
    if x then Map:MoveCamera(x, y) end
end

function AliveMonsters()
    local count = EntityManager:Count()
    if PlayerPosition() then count = count - 1 end
    return count
end

local function Clamp(value, low, high)
    return math.max(low, math.min(high, value))
end

-- A pickup near the player (or at a point), kept inside the map; the type by its name in PickupType.
function DropPickup(name, x, y)
    local pickupType = PickupType and PickupType[name]
    if not PickupManager or not pickupType then return end
    if not x then
        local px, py = PlayerPosition()
        if not px then return end
        local angle = math.random() * 2 * math.pi
        local distance = 60 + math.random() * 90
        x, y = px + math.cos(angle) * distance, py + math.sin(angle) * distance
    end
    PickupManager:Add(Clamp(x, 30, MapW - 30), Clamp(y, 30, MapH - 30), pickupType, PICKUP_LIFETIME)
end

-- The monsters a group of a map brings: its count, at most MOST_IN_GROUP.
local function GroupSize(count)
    return math.min(count, MOST_IN_GROUP)
end

-- A group of monsters around a spawn point; it appears together a moment later.
function SpawnGroup(entityType, count, spawn)
    if count <= 0 then return end
    if count > MOST_IN_GROUP then
        print('SpawnGroup: a group of ' .. count .. ' monsters brings ' .. MOST_IN_GROUP)
        count = GroupSize(count)
    end
    local x, y, r = SpawnPoint(spawn)
    for _ = 1, count do
        local angle = math.random() * 2 * math.pi
        local distance = math.random() * r
        EntityManager:AddDelayed(x + math.cos(angle) * distance, y + math.sin(angle) * distance, entityType)
    end
    EntityManager:SpawnTickFinished()
end

-- What every level does first: the rules of this run, the data rows, the player and its weapons.
local function BeginLevel(level)
    CurrentLevel = level
    Kills, Ticks, LevelTicks = 0, 0, 0
    LevelPaused, Ended, DeathTicks = false, false, nil
    PagesSeen, PagesSettleAt = nil, 0
    LowestHealthShare = 1
    AutoAim = registry:Get('/krellix/settings/autoaim') == true
    Toughness = level.toughness or 1
    PlayerSpeedFactor = Shop:IsBought(ShopItem.SpeedBonus) > 0 and 1.1 or 1.0
    WeaponFactors = { damage = Shop:IsBought(ShopItem.DamageBonus) > 0 and 1.1 or 1.0, reload = 1.0, clip = 1.0,
                      ammo = 1.0 }
    SpreadFactor = 1.0
    ResetPerks()
    PlayerHP = Shop:IsBought(ShopItem.HealthBonus) > 0 and 125 or 100

    Map:SetType(level.mapType)
    -- Seconds the shield lasts at upgrade levels 0 to 3.
    GameManager:SetShieldTime(5, 7, 9, 12)
    GameManager:SetPlayerHP(PlayerHP)
    PushPerkLevels()
    ApplyEntityRows()
    EntityManager:SetPlayerAnimSpeed(4)
    local x, y = SpawnPoint('player')
    Player = EntityManager:Add(x, y, EntityType.Player)
    FollowPlayer()
    ResetArsenal()
    NoteLevelStart(level)
end

-- The first MOST_LISTED entries of a list a map gives; when there are more, it is said once.
local function Listed(list, what, said)
    if #list <= MOST_LISTED then return list end
    if not said[what] then
        said[what] = true
        print('StoryLevel: ' .. #list .. ' ' .. what .. '; the first ' .. MOST_LISTED .. ' are kept')
    end
    local kept = {}
    for i = 1, MOST_LISTED do kept[i] = list[i] end
    return kept
end

function StoryLevel(level)
    level.survival = false
    level.waves = level.waves or {}
    level.total = 0
    local said = {}
    for _, wave in ipairs(level.waves) do
        wave.groups = Listed(wave.groups or {}, 'groups in a wave', said)
        for _, group in ipairs(wave.groups) do level.total = level.total + GroupSize(group[2]) end
    end
    level.gifts = Listed(level.gifts or {}, 'gifts', said)
    level.nextWave, level.waveTimer = 1, 0
    BeginLevel(level)
    for _, gift in ipairs(level.gifts) do
        local x, y = SpawnPoint('player')
        DropPickup(gift, x + 50, y + 20)
    end
end

function SurvivalLevel(level)
    level.survival = true
    level.spawns = level.spawns or { 'north', 'south', 'east', 'west' }
    level.nextWaveIn = 3 * STEPS_PER_SECOND
    level.nextDrop = 20 * STEPS_PER_SECOND
    BeginLevel(level)
end

-- Story progress for the HUD: the share of the level's monsters killed.
function GetProgress()
    local level = CurrentLevel
    if not level or level.survival or level.total == 0 then return 0 end
    return Kills / level.total
end

-- Called from MonsterKilled: every so many kills something useful drops near the player.
function LevelKilled()
    local level = CurrentLevel
    if not level or level.survival then return end
    local every = level.dropEvery or 12
    if Kills % every == 0 then
        local drops = level.drops or { 'Health', 'WeaponBoost' }
        DropPickup(drops[math.random(#drops)])
    end
end

function EndLevel(died)
    Ended = true
    GameManager:SummaryScreen(died, Ticks)
end

local TUTORIAL_DELAY = 30        -- steps into a level before its story page shows

-- A page opens over whatever page is open, and that one is lost unseen. A page that opens during a frame's steps
-- (the first bite's, the level's story page; the ten-second page opens just before them) stops the steps only from
-- the next frame on, and a frame runs at most seven steps (its time is capped at 0.1 s). So the health-kit page, the
-- one page this script asks for in play, waits that many steps after any page opened.
local PAGE_SETTLE_STEPS = 7
local SEEN_PAGE_KEYS = {}
for page = 1, 8 do SEEN_PAGE_KEYS[page] = '/krellix/tutorial/' .. page end

local function PageOpened()
    PagesSettleAt = Ticks + PAGE_SETTLE_STEPS
end

-- How many of the first-time pages the program remembers as seen; it only grows.
local function SeenPageCount()
    local count = 0
    for _, key in ipairs(SEEN_PAGE_KEYS) do
        if registry:Get(key) == true then count = count + 1 end
    end
    return count
end

local function StoryStep(level)
    if level.tutorial and LevelTicks == TUTORIAL_DELAY then
        GameManager:StartStoryTutorial(level.tutorial)
        PageOpened()
    end
    local wave = level.waves[level.nextWave]
    level.waveTimer = level.waveTimer + 1
    if wave then
        if level.waveTimer >= (wave.after or 0) * STEPS_PER_SECOND and AliveMonsters() <= (wave.below or 1000) then
            for _, group in ipairs(wave.groups) do SpawnGroup(group[1], group[2], group[3]) end
            level.nextWave = level.nextWave + 1
            level.waveTimer = 0
        end
    elseif AliveMonsters() <= 0 then
        EndLevel(false)
    end
end

-- The families a survival run brings in as its minutes pass.
local SURVIVAL_FAMILIES = {
    { 0,   EntityType.OctopusSimple },
    { 20,  EntityType.OctopusShotAware },
    { 45,  EntityType.OctopusChaser },
    { 70,  EntityType.SqueezerSimple },
    { 95,  EntityType.FishSimple },
    { 120, EntityType.SqueezerTurning },
    { 150, EntityType.FishThrowing },
    { 180, EntityType.FloaterSimple },
    { 210, EntityType.HoundSimple },
    { 240, EntityType.FloaterElectric },
    { 270, EntityType.HoundShooting },
}

local function SurvivalStep(level)
    local seconds = LevelTicks / STEPS_PER_SECOND
    level.nextWaveIn = level.nextWaveIn - 1
    if level.nextWaveIn <= 0 then
        local open = {}
        for _, family in ipairs(SURVIVAL_FAMILIES) do
            if seconds >= family[1] then open[#open + 1] = family[2] end
        end
        local size = 3 + math.floor(seconds / 25)
        local room = MAX_ALIVE - AliveMonsters()
        size = math.min(size, room)
        if size > 0 then
            local spawn = level.spawns[math.random(#level.spawns)]
            -- Newer families come in smaller parties beside the common ones.
            local newest = open[#open]
            local common = open[math.random(#open)]
            local special = math.min(size, math.max(1, math.floor(size / 4)))
            SpawnGroup(common, size - special, spawn)
            SpawnGroup(newest, special, level.spawns[math.random(#level.spawns)])
        end
        -- Waves every 6 seconds at first, every 2.5 after five minutes; monsters grow tougher with time.
        level.nextWaveIn = math.floor(math.max(2.5, 6 - seconds / 85) * STEPS_PER_SECOND)
        local toughness = 1 + seconds / 300
        if math.abs(toughness - Toughness) > 0.1 then
            Toughness = toughness
            ApplyEntityRows()
        end
    end
    level.nextDrop = level.nextDrop - 1
    if level.nextDrop <= 0 then
        local drops = { 'Health', 'WeaponBoost', 'Shotgun', 'SMG',
                        'Minigun', 'PlasmaGun', 'Flamer', 'RocketLauncher' }
        DropPickup(drops[math.random(#drops)])
        level.nextDrop = 20 * STEPS_PER_SECOND
    end
end

-- Once per step, after the world's passes.
function LevelStep()
    local level = CurrentLevel
    if not level or Ended then return end
    Ticks = Ticks + 1
    local hp = PlayerHealth()
    if not hp or hp <= 0 then
        DeathTicks = (DeathTicks or 0) + 1
        if DeathTicks >= DEATH_PAUSE then EndLevel(true) end
        return
    end
    if RegenerationRate > 0 and hp < PlayerHP then
        hp = math.min(PlayerHP, hp + RegenerationRate)
        Player:SetHitPoints(hp)
    end
    LowestHealthShare = math.min(LowestHealthShare, hp / PlayerHP)
    if not LevelPaused then
        LevelTicks = LevelTicks + 1
        if level.survival then
            SurvivalStep(level)
        else
            StoryStep(level)
        end
    end
    OfferHealthKitPage(hp)
end

-- The health-kit page, the first time the player is hurt with a kit from the shop to use (the item button heals
-- only then); the program shows it once per player. Asked last in the step, after anything this step may have
-- ended or opened, and not while a page that opened lately may still be open (PAGE_SETTLE_STEPS): a page seen
-- since the last look counts as opened now.
function OfferHealthKitPage(hp)
    if Ended or hp >= PlayerHP or Shop:IsBought(ShopItem.HealthKit) <= 0 then return end
    if registry:Get(SEEN_PAGE_KEYS[5]) == true then return end
    local seen = SeenPageCount()
    if seen ~= PagesSeen then
        PagesSeen = seen
        PageOpened()
    end
    if Ticks < PagesSettleAt then return end
    GameManager:Tutorial5()
end

-- Map triggers. A supply cache gives its pickups once, where it lies.
function SupplyCache(trigger)
    local x, y = trigger:GetPos()
    DropPickup('Health', x, y)
    DropPickup('WeaponBoost', x + 30, y)
    return false
end

-- An ambush: the player walked into it; a party of the level's last wave's kind comes from every side.
function Ambush(trigger)
    local level = CurrentLevel
    if not level or level.survival then return false end
    local kind = EntityType.OctopusChaser
    local last = level.waves[math.max(1, level.nextWave - 1)]
    if last then kind = last.groups[1][1] end
    for _, spawn in ipairs({ 'north', 'south', 'east', 'west' }) do SpawnGroup(kind, 2, spawn) end
    level.total = level.total + 8
    return false
end
