// The screen kept as large as its stage allows, as the window changes or the
// phone turns; `painter()` is the painter, once there is one; `canvas`, the
// canvas it paints on.

// Room for the focus outline around the screen.
const outline = 8;

export function fitScreenToStage(stage, canvas, painter) {
  // Whether the browser places the canvas on whole CSS pixels and scales the
  // page to the display only after (a phone emulated on a desktop does): it
  // then reports the canvas's device pixels as its CSS pixels.
  let wholeCssPixels = false;
  const fit = () => {
    const box = stage.getBoundingClientRect();
    painter()?.fit(box.width - outline, box.height - outline, window.devicePixelRatio || 1, {
      wholeCssPixels,
    });
  };
  new ResizeObserver(fit).observe(stage);
  window.addEventListener('resize', fit);
  const placed = new ResizeObserver(([entry]) => {
    const [shown] = entry.devicePixelContentBoxSize ?? [];
    const ratio = window.devicePixelRatio || 1;
    if (!shown || ratio === 1 || wholeCssPixels || canvas.width === 0) return;
    const cssWidth = canvas.width / ratio;
    if (shown.inlineSize !== canvas.width && Math.abs(shown.inlineSize - cssWidth) <= 1) {
      wholeCssPixels = true;
      fit();
    }
  });
  // A browser that cannot say how many device pixels the canvas covers
  // keeps the largest screen.
  try {
    placed.observe(canvas, { box: 'device-pixel-content-box' });
  } catch {
    placed.disconnect();
  }
  return fit;
}
