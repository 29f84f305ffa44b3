-- The reference side of the sprite bench (bench/SpriteSceneBench.cpp): n rotated, alpha-blended 32 x 32 sprites
-- over a 1024 x 600 window, every sprite at its own angle that changes each frame, drawn with plain draw calls
-- (LÖVE batches them itself). Runs `frames` frames after a few warm-up frames and prints two lines, the first as
-- the timed frames begin (the benchmark reads the X server's and LÖVE's CPU time there), the second at their end:
--   love start
--   love sprites=<n> frames=<frames> seconds=<wall time> fps=<frames a second>
-- Usage: love bench/love <n> <frames>
local n, frames = 2000, 120
local warmup = 10
local image
local started, frame = nil, 0

function love.load(args)
    n = tonumber(args[1]) or n
    frames = tonumber(args[2]) or frames
    -- The same texels as the engine's scene: opaque-ish gradient with alpha 200 everywhere.
    local data = love.image.newImageData(32, 32)
    data:mapPixel(function(x, y)
        local i = (y * 32 + x) * 4
        return ((i * 7) % 256) / 255, (((i + 1) * 7) % 256) / 255, (((i + 2) * 7) % 256) / 255, 200 / 255
    end)
    image = love.graphics.newImage(data)
    love.graphics.setBlendMode("alpha")
end

function love.update(dt) end

function love.draw()
    love.graphics.clear(0, 0, 0, 1)
    local t = frame * 0.01
    for i = 0, n - 1 do
        local x = (i * 37) % 992 + 16
        local y = (i * 53) % 568 + 16
        love.graphics.draw(image, x, y, t + i * 0.001, 1, 1, 16, 16)
    end
end

-- The frame count includes the swap that ends each frame (love.run presents after love.draw).
local function tick()
    frame = frame + 1
    if frame == warmup then
        print("love start")
        io.stdout:flush()
        started = love.timer.getTime()
    elseif frame == warmup + frames then
        local seconds = love.timer.getTime() - started
        print(string.format("love sprites=%d frames=%d seconds=%.4f fps=%.3f", n, frames, seconds, frames / seconds))
        io.stdout:flush()
        love.event.quit()
    end
end

local run = love.run
function love.run()
    local step = run()
    return function()
        local result = step()
        tick()
        return result
    end
end
