-- Taps on buttons and pages of buttons, shared by the menu screens (each runs it with require). A button is a
-- plate control "btn_<name>" with its label over it; a tap is a press and a release on the same plate.

Buttons = {}

-- The first of the named buttons whose plate holds the point, or nil.
function Buttons.At(names, x, y)
    for _, name in ipairs(names) do
        local plate = screen:GetControl('btn_' .. name)
        if plate then
            local px, py = plate:GetAbsX(), plate:GetAbsY()
            local w, h = plate:GetSize()
            if x >= px and x < px + w and y >= py and y < py + h then
                return name
            end
        end
    end
    return nil
end

-- Shows the page of that name among pages and hides the others (nil hides them all).
function Buttons.ShowPage(pages, name)
    for _, page in ipairs(pages) do
        screen:GetControl(page):SetVisibility(page == name)
    end
end

-- The word a switch's label shows.
function Buttons.OnOff(value)
    if value then return 'ON' end
    return 'OFF'
end

-- Installs the screen's touch handlers: shown() gives the names of the buttons that can be hit now, and
-- actions[name]() runs for a tap on one of them.
function Buttons.Install(shown, actions)
    local pressed = nil
    function Screen:OnTouchDown(x, y, id)
        pressed = Buttons.At(shown(), x, y)
        return pressed ~= nil
    end
    function Screen:OnTouchUp(x, y, id)
        local name = Buttons.At(shown(), x, y)
        local hit = name ~= nil and name == pressed
        pressed = nil
        if hit then
            actions[name]()
        end
        return hit
    end
end
