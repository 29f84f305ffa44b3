-- Where the menus put their plates and texts, worked out from the screen's size and the game scale, so that every
-- page fits every screen class, from 480 x 320 (scale 1) to 1280 x 800 (scale 2). Sizes are counted in units: a
-- unit is the game scale in pixels (the fonts and the HUD grow with the scale), grown by up to a quarter where the
-- screen is larger than 512 x 300 units, so that a large screen is filled rather than left with wide gaps. A page
-- is a stack of texts and rows of buttons centred in the room it has; texts are measured once they hold their
-- words, so a long text pushes the buttons under it down instead of running into them.
--
-- Each menu runs this file with require before it builds its layout: the representation files use the sizes below
-- (BTN_W, BTN_H, SMALL_W, TAB_W, BODY_W, NOTE_W, QUESTION_W), and the page layouts call the functions.

Layout = {}

-- A screen without the application's globals (a test's bare screen) is laid out as 1024 x 600 at scale 2.
local W, H, S = SCREEN_WIDTH or 1024, SCREEN_HEIGHT or 600, GAME_SCALE or 2
Layout.width, Layout.height, Layout.scale = W, H, S

U = S * math.max(1, math.min(1.25, W / (512 * S), H / (300 * S)))
local function units(n) return math.floor(n * U) end

BTN_W, BTN_H = units(160), units(28)    -- a button's plate; a row of two is 330 units wide
SMALL_W, TAB_W = units(70), units(90)   -- a short button (yes, no, buy), a shop tab
GAP, ROW_GAP = units(10), units(7)      -- between two plates of a row, between two rows
BODY_W = math.floor(W * 2 / 3)          -- running text under a heading
QUESTION_W = math.floor(math.min(W * 0.49, units(300)) - 2 * GAP)   -- the words on a question's panel
Layout.unit = U
Layout.perkWidth = units(190)           -- the perk names are the longest words on a plate

-- The bands the HUD keeps over play: its panels along the top (health, score, weapon; scale-1 pixels times the
-- scale) and the cash banner that stays up at the bottom while a page of the in-game menu is open; and its side
-- columns, the level-up icon at the left and the nuke at the right (34 wide, 10 from the edge), which stand
-- beside a page's rows. The in-game menu keeps its pages lower still, below where the achievement banner hangs.
Layout.hudTop = 44 * S
Layout.hudBottom = H - 38 * S
Layout.hudSide = 46 * S

-- A perk's note beside its plate, the pair centred between the HUD's side columns.
NOTE_W = math.floor(math.min(units(210), W - Layout.perkWidth - GAP - 2 * Layout.hudSide))

local function Control(name)
    return screen:GetControl(name)
end

function Layout.Units(n)
    return units(n)
end

-- The first y of a block of that height centred between top and bottom, never above top.
function Layout.Centred(top, bottom, height)
    return top + math.max(0, (bottom - top - height) / 2)
end

function Layout.Move(name, x, y)
    local c = Control(name)
    c:SetX(math.floor(x))
    c:SetY(math.floor(y))
    return c
end

-- A text line's box at (x, y), w wide; its height (that of the words it holds).
function Layout.Text(name, x, y, w)
    local c = Control(name)
    c:SetTextWidth(math.floor(w))
    Layout.Move(name, x, y)
    return c:GetHeight()
end

-- A text centred across the screen, w wide (the whole width when nil); its height.
function Layout.CentredText(name, y, w)
    w = w or W
    return Layout.Text(name, (W - w) / 2, y, w)
end

-- The height of one line of a text line's font: it holds a letter while it is measured, then the words given.
function Layout.LineHeight(name, words)
    local c = Control(name)
    c:SetTextRaw('X')
    local h = c:GetHeight()
    c:SetText(words or '')
    return h
end

-- A button: the plate "btn_<name>" at (x, y), w wide (BTN_W when nil), and its label "lbl_<name>" centred on it.
function Layout.Button(name, x, y, w)
    w = math.floor(w or BTN_W)
    local plate = Control('btn_' .. name)
    local rect = plate:GetControl('plate')
    if rect then rect:SetWidth(w) end
    Layout.Move('btn_' .. name, x, y)
    local label = Control('lbl_' .. name)
    if label then
        label:SetTextWidth(w)
        local _, h = plate:GetSize()
        -- Capitals sit high in their line: a little below the middle looks centred.
        Layout.Move('lbl_' .. name, x, y + (h - label:GetHeight()) / 2 + 0.75 * S)
    end
end

-- Buttons side by side, w wide each (BTN_W when nil), centred across the screen at y.
function Layout.Row(y, names, w)
    w = math.floor(w or BTN_W)
    local x = (W - #names * w - (#names - 1) * GAP) / 2
    for i, name in ipairs(names) do
        Layout.Button(name, x + (i - 1) * (w + GAP), y, w)
    end
    return y + BTN_H
end

-- The y of row i (from 0) of rows starting at y.
function Layout.RowY(y, i)
    return y + i * (BTN_H + ROW_GAP)
end

-- The height of n rows of buttons.
function Layout.RowsHeight(n)
    return n * BTN_H + (n - 1) * ROW_GAP
end

-- A panel control (menu/panel.xml: its rectangles "area" and "edge") at (x, y), w x h.
function Layout.Panel(name, x, y, w, h)
    local panel = Layout.Move(name, x, y)
    local area, edge = panel:GetControl('area'), panel:GetControl('edge')
    area:SetWidth(math.floor(w))
    area:SetHeight(math.floor(h))
    -- An outline takes the pixels of its far edges too: one less keeps it on the plate.
    edge:SetWidth(math.floor(w) - 1)
    edge:SetHeight(math.floor(h) - 1)
end

-- A notice on its panel, centred between top and bottom: the heading, the words under it and the OK button, or
-- for a question (answers a list of names, YES and NO) its short answer buttons side by side.
function Layout.Notice(panel, heading, words, answers, top, bottom)
    local w = math.min(W - 2 * GAP, units(340))
    local inner = w - 2 * GAP
    local x = (W - w) / 2
    Control(heading):SetTextWidth(inner)
    Control(words):SetTextWidth(inner)
    local headingH, wordsH = Control(heading):GetHeight(), Control(words):GetHeight()
    local h = GAP + headingH + units(6) + wordsH + units(12) + BTN_H + GAP
    local y = Layout.Centred(top, bottom, h)
    Layout.Panel(panel, x, y, w, h)
    Layout.Move(heading, x + GAP, y + GAP)
    Layout.Move(words, x + GAP, y + GAP + headingH + units(6))
    if type(answers) == 'table' then
        Layout.Row(y + h - GAP - BTN_H, answers, SMALL_W)
    else
        Layout.Button(answers, (W - BTN_W) / 2, y + h - GAP - BTN_H)
    end
end

-- A question's panel on the left of the loading screen, whose logo, hint and dots keep to the right of 0.55 of
-- the width: the texts one under another, then the two answers side by side, the whole centred in the height.
-- Each entry of texts is { name, height reserved } (a text set later is no higher), or { false, height } for room
-- left empty.
function Layout.Question(panel, texts, answers)
    local w = QUESTION_W + 2 * GAP
    local x = (W * 0.55 - w) / 2
    local pad = units(14)
    local h = 2 * pad + units(14) + BTN_H
    for _, entry in ipairs(texts) do
        h = h + entry[2]
    end
    local y = Layout.Centred(0, H, h)
    Layout.Panel(panel, x, y, w, h)
    local textY = y + pad
    for _, entry in ipairs(texts) do
        if entry[1] then
            Layout.Text(entry[1], x + GAP, textY, QUESTION_W)
        end
        textY = textY + entry[2]
    end
    local buttonY = y + h - pad - BTN_H
    Layout.Button(answers[1], x + w / 4 - SMALL_W / 2, buttonY, SMALL_W)
    Layout.Button(answers[2], x + w * 3 / 4 - SMALL_W / 2, buttonY, SMALL_W)
    return x, y, w, h
end
