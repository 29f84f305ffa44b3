-- The perks offered at a level-up: three at random among those not yet taken, a tiered perk only at its next
-- tier. Names and what they do, as the perk page shows them (the game script and the program apply them).

Perks = {}

-- Each entry: the Perk keys of its tiers, the shown name, the description.
Perks.list = {
    { { 'Runner1', 'Runner2', 'Runner3' }, 'RUNNER', 'run a tenth faster' },
    { { 'AmmoManiac1', 'AmmoManiac2', 'AmmoManiac3' }, 'AMMO MANIAC', 'bigger clips, more rounds' },
    { { 'FastHands1', 'FastHands2', 'FastHands3' }, 'FAST HANDS', 'reload a fifth faster' },
    { { 'ComeGetSome1', 'ComeGetSome2', 'ComeGetSome3' }, 'COME GET SOME', 'a tenth more damage' },
    { { 'Slaughter' }, 'SLAUGHTER', 'twice the blood' },
    { { 'Regeneration' }, 'REGENERATION', 'heal slowly all the time' },
    { { 'Unstoppable' }, 'UNSTOPPABLE', 'bites no longer slow you' },
    { { 'Rage' }, 'RAGE', 'hit harder when nearly dead' },
    { { 'BonusItems' }, 'BONUS ITEMS', 'a grenade, a mine and a health kit' },
    { { 'Endoskeleton1', 'Endoskeleton2', 'Endoskeleton3' }, 'ENDOSKELETON', 'a fifth more health' },
    { { 'Sniper' }, 'SNIPER', 'an aiming laser, tighter shots' },
    { { 'ColdVengeance' }, 'COLD VENGEANCE', 'longer weapon boosts, one now' },
    { { 'FirstAid' }, 'FIRST AID', 'health pickups heal twice as much' },
    { { 'ToughSkin' }, 'TOUGH SKIN', 'blasts and blades hurt less' },
    { { 'OrbExtender' }, 'ORB EXTENDER', 'orbs last longer and come closer' },
    { { 'MonsterVision' }, 'MONSTER VISION', 'see the monsters\' health' },
    { { 'Greed' }, 'GREED', 'dropped cash lasts longer' },
}

-- Tiers taken in this level, by entry.
Perks.taken = {}

-- Up to count offers: { entry, perk id, shown name } for perks with a tier left.
function Perks.Offer(count)
    local open = {}
    for index, entry in ipairs(Perks.list) do
        local tier = (Perks.taken[index] or 0) + 1
        if entry[1][tier] and Perk[entry[1][tier]] then
            local name = entry[2]
            if #entry[1] > 1 then name = name .. ' ' .. tier end
            open[#open + 1] = { index = index, id = Perk[entry[1][tier]], name = name, text = entry[3] }
        end
    end
    local offers = {}
    while #offers < count and #open > 0 do
        table.insert(offers, table.remove(open, math.random(#open)))
    end
    return offers
end

function Perks.Take(offer)
    Perks.taken[offer.index] = (Perks.taken[offer.index] or 0) + 1
    callback:PerkSelected(offer.id)
    callback:LogPerkName(offer.name)
end
