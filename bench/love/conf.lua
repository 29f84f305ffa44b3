-- The reference scene's window: the size of the engine's bench scene, no vsync (frames as fast as they come).
function love.conf(t)
    t.identity = nil
    t.window.title = "sprite bench"
    t.window.width = 1024
    t.window.height = 600
    t.window.vsync = 0
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
end
