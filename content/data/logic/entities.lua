-- The twelve entity types' numbers, which the program leaves to the game. Each row is what
-- EntityManager:SetEntityData takes after the type: turn rate (radians per step), speed (units per step), orbs,
-- experience, bite and ram damage (per bite call, that is every step a monster is within reach of the player; a
-- rolling squeezer's ram lands once a second), hit points, drop chance, dropped cash, points. The player's hit
-- points come from GameManager:SetPlayerHP instead.
--
-- Families in order of appearance: tentaclers (green walk at you, violet dodge shots, red chase), squeezers
-- (red roll in dashes, yellow roll and bite), fish (purple burst when they die, pink spit), floaters (plain and
-- electric) and hounds (biting and shooting). Later worlds make every monster tougher (Toughness below).

EntityRows = {
    [EntityType.Player]           = { 0.30, 2.40, 0,  0, 0.00, 100, 0.00,  0,   0 },
    [EntityType.OctopusSimple]    = { 0.06, 1.00, 1,  2, 0.030,  1.5, 0.05,  5,  10 },
    [EntityType.OctopusShotAware] = { 0.08, 1.20, 1,  3, 0.035,  2.0, 0.06,  5,  15 },
    [EntityType.OctopusChaser]    = { 0.10, 1.60, 1,  4, 0.040,  2.5, 0.07, 10,  20 },
    [EntityType.SqueezerSimple]   = { 0.05, 3.00, 2,  6, 0.062,  4.0, 0.08, 10,  30 },
    [EntityType.SqueezerTurning]  = { 0.07, 2.60, 2,  7, 0.062,  5.0, 0.08, 10,  35 },
    [EntityType.FishSimple]       = { 0.07, 1.40, 2,  6, 0.050,  4.0, 0.08, 10,  30 },
    [EntityType.FishThrowing]     = { 0.07, 1.30, 2,  8, 0.050,  4.5, 0.10, 15,  40 },
    [EntityType.FloaterSimple]    = { 0.05, 1.00, 2,  8, 0.050,  6.0, 0.10, 15,  45 },
    [EntityType.FloaterElectric]  = { 0.05, 0.90, 3, 10, 0.050,  7.0, 0.12, 20,  55 },
    [EntityType.HoundSimple]      = { 0.12, 2.20, 2,  8, 0.055,  4.0, 0.10, 15,  40 },
    [EntityType.HoundShooting]    = { 0.10, 1.80, 3, 12, 0.050,  6.0, 0.12, 20,  60 },
}

-- How much harder monsters are: hit points and bite damage times this factor.
Toughness = 1.0
-- The player's speed factor (the Runner perk raises it).
PlayerSpeedFactor = 1.0

-- Gives every type its row; the player's row carries the speed factor. Monsters built afterwards read their
-- hit points from the rows, and the behaviours copy the player's speed, so they are rebuilt after a change.
function ApplyEntityRows()
    for entityType = EntityType.Player, EntityType.HoundShooting do
        local r = EntityRows[entityType]
        local speed, bite, hp = r[2], r[5], r[6]
        if entityType == EntityType.Player then
            speed = speed * PlayerSpeedFactor
        else
            bite = bite * Toughness
            hp = hp * Toughness
        end
        EntityManager:SetEntityData(entityType, r[1], speed, r[3], r[4], bite, hp, r[7], r[8], r[9])
    end
    EntityManager:SetupEntityBehaviors()
end

-- The monster types of each family, for the debug spawner and survival waves.
MonsterTypes = {
    EntityType.OctopusSimple, EntityType.OctopusShotAware, EntityType.OctopusChaser,
    EntityType.SqueezerSimple, EntityType.SqueezerTurning, EntityType.FishSimple, EntityType.FishThrowing,
    EntityType.FloaterSimple, EntityType.FloaterElectric, EntityType.HoundSimple, EntityType.HoundShooting,
}
