-- What a level leaves behind: the score reported at its end, the story's progress and reward, the survival maps'
-- best scores, the missions that only the game can judge, and the achievements.
--
-- Story progress lives in "/krellix/storyreached" (the highest level the player may start, 1 at first) and each
-- level's best score in "/krellix/story/<n>". A won story level pays Catalogue.LevelReward(n) in cash. A level
-- is mastered (achievement "com.quendrix.ztk.<world>_<level>_mastery") when it is won without the player's health
-- ever falling below half; every three levels won raise the rank (achievement "...rank_<n>", 2 to 20).

-- The leaderboard of each survival map type.
local SURVIVAL_CATEGORY = { [MapType.Mars] = 'SC_MARS', [MapType.Moon] = 'SC_MOON',
                            [MapType.Spaceship] = 'SC_SPACESHIP', [MapType.Ice] = 'SC_ICE' }
local WORLD_TITLES = { 'red dunes', 'moon base', 'derelict ship', 'frozen plain' }

-- A mission the game judges, by its name in MissionType; only an active one counts.
function AccomplishMission(name)
    local missionType = MissionType and MissionType[name]
    if Mission and missionType and Mission:IsActive(missionType) then
        Mission:Accomplished(missionType)
    end
end

local function RegistryNumber(path)
    local value = registry:Get(path)
    if type(value) == 'number' then return value end
    return 0
end

-- Missions that are judged when a level starts: both aiming modes and three survival maps played.
function NoteLevelStart(level)
    if AutoAim then
        registry:Set('/krellix/mission/aim/auto', true)
    else
        registry:Set('/krellix/mission/aim/manual', true)
    end
    if registry:Get('/krellix/mission/aim/auto') == true and registry:Get('/krellix/mission/aim/manual') == true then
        AccomplishMission('PlayWithBothAimings')
    end
    if level.survival then
        registry:Set('/krellix/mission/survival/' .. level.mapType, true)
        local played = 0
        for mapType = MapType.Mars, MapType.Ice do
            if registry:Get('/krellix/mission/survival/' .. mapType) == true then played = played + 1 end
        end
        if played >= 3 then AccomplishMission('PlayOn3SurvivalMaps') end
    end
end

local function Achievement(id, title, icon)
    if GameCenterManager then
        GameCenterManager:Achievement(id, title, icon, 0)
    end
end

local function StoryWon(storyLevel, score)
    local reached = RegistryNumber('/krellix/storyreached')
    if storyLevel + 1 > reached then
        registry:Set('/krellix/storyreached', storyLevel + 1)
    end
    Shop:SetCash(Shop:GetCash() + Catalogue.LevelReward(storyLevel))
    if PerksTaken == 0 then AccomplishMission('CompleteWithoutPerks') end
    if storyLevel == 60 and not AutoAim then AccomplishMission('Complete320WithoutAutoAim') end
    local world = math.floor((storyLevel - 1) / 20) + 1
    local inWorld = (storyLevel - 1) % 20 + 1
    if LowestHealthShare >= 0.5 and world <= 4 then
        Achievement('com.quendrix.ztk.' .. world .. '_' .. inWorld .. '_mastery',
                    WORLD_TITLES[world] .. ' ' .. inWorld .. ' mastered', world)
    end
    local won = RegistryNumber('/krellix/story/won') + 1
    registry:Set('/krellix/story/won', won)
    local rank = math.floor(won / 3) + 1
    if rank >= 2 and rank <= 20 and won % 3 == 0 then
        Achievement('com.quendrix.ztk.rank_' .. rank, 'rank ' .. rank, 0)
    end
end

-- Called by GameManager:SummaryScreen at the end of every level with the statistics' score.
function ReportPoints(score, died)
    score = math.floor(score or 0)
    local level = CurrentLevel
    if not level then return end
    if level.survival then
        local best = '/krellix/survival/best/' .. level.mapType
        if score > RegistryNumber(best) then registry:Set(best, score) end
        local category = ScoreCategory and ScoreCategory[SURVIVAL_CATEGORY[level.mapType] or '']
        if GameCenterManager and category then
            GameCenterManager:SubmitScore(category, score)
        end
        return
    end
    local best = '/krellix/story/' .. level.storyLevel
    if score > RegistryNumber(best) then registry:Set(best, score) end
    if not died then StoryWon(level.storyLevel, score) end
end

-- Every credited kill.
function MonsterKilled()
    Kills = Kills + 1
    LevelKilled()
    if Kills == 100 then AccomplishMission('Slaughter') end
end
