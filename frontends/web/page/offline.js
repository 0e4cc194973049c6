// The service worker (service-worker.js) keeps this build's files, so the
// page starts without the network after one visit. A newer build it finds
// takes over at once while no run has started, and the page starts again
// on the new files; once a run has started it waits for the next visit.
import { describe } from './describe.js';
import { run } from './run_state.js';

export const offline = { registered: false, problem: null };

export function keepForOffline() {
  if (!('serviceWorker' in navigator)) return;
  const container = navigator.serviceWorker;
  const replacing = !!container.controller;
  let reloading = false;
  container.addEventListener('controllerchange', () => {
    if (!replacing || reloading || run.count > 0) return;
    reloading = true;
    window.location.reload();
  });
  const takeOver = (worker) => {
    if (worker && replacing && run.count === 0) worker.postMessage('take-over');
  };
  container.register('service-worker.js').then((registration) => {
    offline.registered = true;
    takeOver(registration.waiting);
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      if (!worker) return;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed') takeOver(worker);
      });
    });
  }, (error) => {
    offline.problem = describe(error);
    console.warn('Tessera: the page is not kept for offline play: ' + offline.problem);
  });
}
