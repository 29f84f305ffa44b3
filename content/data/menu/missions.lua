-- What each mission asks, as the mission page and the in-game banner show it, and the banner's icon (0 armory,
-- 1 cash, 2 orb). The program completes most missions itself; the shop, the credits and the game script complete
-- the rest.

local TEXTS = {
    CollectMonsterCash = { 1, 'pick up monster cash 10 times in one level' },
    WatchCredits = { 0, 'watch the credits' },
    PlayWithBothVPad = { 0, 'play with fixed and with floating pads' },
    FacebookLike = { 0, 'tell a friend about the game' },
    DoNotKill20Sec = { 2, 'kill nothing for 20 seconds' },
    DoNotKill30Sec = { 2, 'kill nothing for 30 seconds' },
    UnlockStage2 = { 0, 'reach the moon base' },
    UnlockStage3 = { 0, 'reach the derelict ship' },
    BuyAnyWeapon = { 0, 'buy a weapon in the shop' },
    Buy5Grenades = { 0, 'buy 5 grenades' },
    Buy5Medkits = { 0, 'buy 5 health kits' },
    BuyPermamentBonus = { 0, 'buy a permanent bonus' },
    UseRevive = { 0, 'come back from the dead' },
    FindWater = { 2, 'find water on mars' },
    CollectVengeance = { 2, 'pick up a weapon boost' },
    CollectVengeance3 = { 2, 'pick up 3 weapon boosts in one level' },
    CollectVengeance10 = { 2, 'pick up 10 weapon boosts' },
    ShareTwitter = { 0, 'share your score' },
    Kill100Total = { 2, 'kill 100 monsters' },
    Kill300Total = { 2, 'kill 300 monsters' },
    Collect20Orbs5Sec = { 2, 'collect 20 orbs within 5 seconds' },
    Collect1000Orbs = { 2, 'collect 1000 orbs' },
    Fire3Weapons = { 0, 'fire 3 different weapons in one level' },
    Gauss5Multikill = { 0, 'kill 5 monsters in a row with the railgun' },
    KillVengeance = { 2, 'kill 100 monsters with a weapon boost' },
    KillLayingSqueezer = { 2, 'kill 50 stunned squeezers' },
    NukeEnemies = { 0, 'nuke 500 monsters' },
    Kill100Shotgun = { 0, 'kill 100 monsters with the shotgun' },
    Kill500Shotgun = { 0, 'kill 500 monsters with the shotgun' },
    Kill100Railgun = { 0, 'kill 100 monsters with the railgun' },
    Kill500Railgun = { 0, 'kill 500 monsters with the railgun' },
    Kill100Combat = { 0, 'kill 100 monsters with the combat shotgun' },
    Kill500Combat = { 0, 'kill 500 monsters with the combat shotgun' },
    Kill100Ripper = { 0, 'kill 100 monsters with the ripper' },
    Kill500Ripper = { 0, 'kill 500 monsters with the ripper' },
    Kill100Shocker = { 0, 'kill 100 monsters with the shocker' },
    Kill500Shocker = { 0, 'kill 500 monsters with the shocker' },
    Kill100RL = { 0, 'kill 100 monsters with rockets' },
    Kill500RL = { 0, 'kill 500 monsters with rockets' },
    Kill100Plasma = { 0, 'kill 100 monsters with the plasma gun' },
    Kill500Plasma = { 0, 'kill 500 monsters with the plasma gun' },
    Kill100Chaingun = { 0, 'kill 100 monsters with the chaingun' },
    Kill500Chaingun = { 0, 'kill 500 monsters with the chaingun' },
    Kill100SMG = { 0, 'kill 100 monsters with bullets' },
    Kill500SMG = { 0, 'kill 500 monsters with bullets' },
    Kill100Flamer = { 0, 'kill 100 monsters with the flame thrower' },
    Kill500Flamer = { 0, 'kill 500 monsters with the flame thrower' },
    Kill100Spiral = { 0, 'kill 100 monsters with the spiral gun' },
    Kill500Spiral = { 0, 'kill 500 monsters with the spiral gun' },
    KillGauss3 = { 0, 'kill 3 monsters with one railgun shot' },
    KillGauss5 = { 0, 'kill 5 monsters with one railgun shot' },
    Collect1000Cash = { 1, 'pick up 1000 monster cash' },
    Kill100TentaclerGreen = { 2, 'kill 100 green tentaclers' },
    Kill100TentaclerRed = { 2, 'kill 100 red tentaclers' },
    Kill100TentaclerViolet = { 2, 'kill 100 violet tentaclers' },
    Kill100RollerRed = { 2, 'kill 50 red squeezers' },
    Kill100RollerYellow = { 2, 'kill 50 yellow squeezers' },
    Kill100FishPurple = { 2, 'kill 50 purple fish' },
    Kill100FishPink = { 2, 'kill 50 pink fish' },
    Kill500TentaclerGreen = { 2, 'kill 500 green tentaclers' },
    Kill500TentaclerRed = { 2, 'kill 500 red tentaclers' },
    Kill500TentaclerViolet = { 2, 'kill 500 violet tentaclers' },
    Kill500RollerRed = { 2, 'kill 200 red squeezers' },
    Kill500RollerYellow = { 2, 'kill 200 yellow squeezers' },
    Kill500FishPurple = { 2, 'kill 200 purple fish' },
    Kill500FishPink = { 2, 'kill 200 pink fish' },
    PlayOn3SurvivalMaps = { 2, 'play 3 survival maps' },
    Slaughter = { 2, 'kill 100 monsters in one level' },
    Survival4 = { 2, 'survive 4 minutes' },
    Survival7 = { 2, 'survive 7 minutes' },
    Survival10 = { 2, 'survive 10 minutes' },
    Pickup50Medkits = { 2, 'pick up 50 health kits' },
    Pickup200Medkits = { 2, 'pick up 200 health kits' },
    Kill10NoHit = { 2, 'kill 10 monsters in survival without a bite' },
    Kill20NoHit = { 2, 'kill 20 monsters in survival without a bite' },
    Kill30NoHit = { 2, 'kill 30 monsters in survival without a bite' },
    RipperBounce = { 0, 'kill 50 monsters with bounced ripper blades' },
    UpgradeAnyWeapon = { 0, 'upgrade a weapon' },
    UpgradeShotgun = { 0, 'upgrade the shotgun' },
    UpgradeCombatShotgun = { 0, 'upgrade the combat shotgun' },
    UpgradeRipper = { 0, 'upgrade the ripper' },
    UpgradeFlamer = { 0, 'upgrade the flame thrower' },
    UpgradeShocker = { 0, 'upgrade the shocker' },
    UpgradeRL = { 0, 'upgrade the rocket launcher' },
    UpgradePlasma = { 0, 'upgrade the plasma gun' },
    UpgradeChaingun = { 0, 'upgrade the chaingun' },
    UpgradeRailgun = { 0, 'upgrade the railgun' },
    UpgradeSpiral = { 0, 'upgrade the spiral gun' },
    UseTeleporter = { 0, 'use the teleporter' },
    PlayWithBothAimings = { 0, 'play with auto-aim on and off' },
    Kill5Grenade = { 0, 'kill 5 monsters with grenades' },
    Kill50Grenade = { 0, 'kill 50 monsters with grenades' },
    GetAllPermanentPerks = { 1, 'buy every permanent bonus' },
    FinishWithoutOrbs = { 2, 'win a story level without picking up an orb' },
    TakePhlegmHits = { 2, 'get hit by fish spit 10 times' },
    CompleteWithoutPerks = { 2, 'win a story level without a perk' },
    Complete320WithoutAutoAim = { 0, 'win level 3-20 without auto-aim' },
    Kill50Mines = { 0, 'kill 50 monsters with mines' },
    MissionEnd1 = { 1, 'every mission done!' },
    MissionEnd2 = { 1, 'every mission done!' },
    MissionEnd3 = { 1, 'every mission done!' },
}

Missions = {}

-- The name of a mission type in MissionType, or nil.
function Missions.Name(missionType)
    for name, value in pairs(MissionType) do
        if value == missionType then return name end
    end
    return nil
end

-- Icon and text of a mission type ('' for an empty slot).
function Missions.Describe(missionType)
    local entry = TEXTS[Missions.Name(missionType) or '']
    if not entry then return 1, '' end
    return entry[1], entry[2]
end

-- A mission the menus complete (by name): only while it is active.
function Missions.Accomplish(name)
    local missionType = MissionType[name]
    if missionType and Mission:IsActive(missionType) then
        Mission:Accomplished(missionType)
        return true
    end
    return false
end

-- For the in-game banner: icon, an unused value, the text (two lines at most within the banner on every screen).
function CheckMissionData(missionType)
    local icon, text = Missions.Describe(missionType)
    return icon, 0, 'mission done: ' .. text
end
